// The playground page: the editor, the examples, the command line, Run and
// Stop, and the panes that show what a run printed and wrote.  Every run
// goes to the worker (worker.js), which starts a fresh zarb for it.
import {EditorView, keymap, lineNumbers, highlightActiveLine} from '@codemirror/view';
import {EditorState, EditorSelection} from '@codemirror/state';
import {defaultKeymap, history, historyKeymap} from '@codemirror/commands';
import {StreamLanguage, HighlightStyle, syntaxHighlighting, defaultHighlightStyle, bracketMatching} from '@codemirror/language';
import {tags} from '@lezer/highlight';
import {zarbMode} from './lang.js';
import {findDiagnostics} from './diag.js';
import {parseVcd, drawWaves} from './vcd.js';
import {drawKmaps} from './kmap.js';
import {splitArgs} from './cmdline.js';

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Examples whose command line is more than their name: traffic is best seen
// as a waveform.
const EXAMPLE_ARGS = {'traffic.src': 'traffic.src --vcd traffic.vcd'};

const page = {
  worker: null,
  ready: false,
  running: null, // the run under way: {id, t0, promise, resolve}
  nextId: 1,
  dataFiles: {}, // name -> Uint8Array, written into every run
  last: null,
  interactiveAt: null, // ms after navigation when Run first works on an example
  vcd: null,
  scale: null,
};
// The browser test reads the page's state here.
window.zarbPage = page;

// Keywords, built-in names, comments, strings, numbers and preprocessor lines.
const zarbStyle = HighlightStyle.define([
  {tag: tags.keyword, color: '#7a1fa2', fontWeight: 'bold'},
  {tag: tags.standard(tags.variableName), color: '#0b5cad'},
  {tag: tags.comment, color: '#8a5a00', fontStyle: 'italic'},
  {tag: tags.string, color: '#a31515'},
  {tag: tags.number, color: '#11713a'},
  {tag: tags.meta, color: '#555', fontWeight: 'bold'},
]);

const editor = new EditorView({
  state: EditorState.create({
    doc: '',
    extensions: [
      lineNumbers(),
      highlightActiveLine(),
      history(),
      bracketMatching(),
      StreamLanguage.define(zarbMode),
      syntaxHighlighting(zarbStyle),
      syntaxHighlighting(defaultHighlightStyle, {fallback: true}),
      keymap.of([{key: 'Mod-Enter', run: () => (page.ready && page.run(), true)}, ...defaultKeymap, ...historyKeymap]),
    ],
  }),
  parent: $('editor'),
});
page.editor = editor;

function markInteractive() {
  if (page.interactiveAt === null && page.ready && editor.state.doc.length > 0) page.interactiveAt = performance.now();
}

function setStatus(state, text) {
  $('status').dataset.state = state;
  $('status').textContent = text;
}

function startWorker() {
  page.ready = false;
  page.worker = new Worker('worker.js');
  page.worker.onmessage = (e) => {
    const msg = e.data;
    if (msg.type === 'ready') {
      page.ready = true;
      markInteractive();
      $('run').disabled = false;
      if (!page.running) setStatus('idle', 'ready');
    } else if (msg.type === 'broken') {
      setStatus('broken', 'the WebAssembly modules could not be loaded: ' + msg.reason);
    } else if (msg.type === 'done' && page.running && msg.id === page.running.id) {
      const done = page.running;
      page.running = null;
      $('stop').disabled = true;
      msg.pageMs = performance.now() - done.t0;
      show(msg);
      done.resolve(msg);
    }
  };
}

// The offset in `text` of the column `col` (from 1) as zarb counts
// columns: a tab goes on to the next multiple of 8.
function offsetOfColumn(text, col) {
  let at = 1;
  for (let i = 0; i < text.length; ++i) {
    const next = text[i] === '\t' ? (Math.floor((at - 1) / 8) + 1) * 8 + 1 : at + 1;
    if (col < next) return i;
    at = next;
  }
  return text.length;
}

// Moves the editor's cursor to a line and column (both from 1).
function goTo(line, col) {
  const doc = editor.state.doc;
  const l = doc.line(Math.max(1, Math.min(line, doc.lines)));
  const pos = l.from + offsetOfColumn(l.text, col);
  editor.dispatch({selection: EditorSelection.cursor(pos), scrollIntoView: true});
  editor.focus();
}
page.cursor = () => {
  const pos = editor.state.selection.main.head;
  const l = editor.state.doc.lineAt(pos);
  return {line: l.number, col: pos - l.from + 1};
};

function showOutput(segments) {
  const out = $('output');
  out.textContent = '';
  const reading = {file: null};
  const source = $('srcname').value.trim();
  for (const seg of segments) {
    const span = document.createElement('span');
    span.className = seg.stream === 2 ? 'stderr' : 'stdout';
    const lines = findDiagnostics(decoder.decode(seg.bytes), reading);
    lines.forEach((entry, i) => {
      if (entry.at) {
        const a = document.createElement('a');
        a.className = 'diag';
        a.textContent = entry.text;
        a.dataset.line = entry.at.line;
        a.dataset.col = entry.at.col;
        const elsewhere = entry.at.file && entry.at.file !== source;
        a.title = elsewhere ? `line ${entry.at.line}, column ${entry.at.col} of ${entry.at.file}, not the editor's file`
          : `go to line ${entry.at.line}, column ${entry.at.col}`;
        a.onclick = () => (elsewhere ? setStatus($('status').dataset.state, a.title) : goTo(entry.at.line, entry.at.col));
        span.appendChild(a);
      } else {
        span.appendChild(document.createTextNode(entry.text));
      }
      if (i + 1 < lines.length) span.appendChild(document.createTextNode('\n'));
    });
    out.appendChild(span);
  }
}

function showFiles(files) {
  const list = $('files');
  for (const a of list.querySelectorAll('a')) URL.revokeObjectURL(a.href);
  list.textContent = '';
  const names = Object.keys(files).sort();
  if (!names.length) {
    const li = document.createElement('li');
    li.className = 'hint';
    li.textContent = 'this run wrote no file';
    list.appendChild(li);
  }
  for (const name of names) {
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([files[name]], {type: 'application/octet-stream'}));
    a.download = name.split('/').pop();
    a.textContent = name;
    li.appendChild(a);
    li.appendChild(document.createTextNode(` (${files[name].length} bytes)`));
    list.appendChild(li);
  }
}

function fitScale() {
  const width = $('waves').clientWidth || 600;
  return Math.max(1, Math.min(80, (width - 180) / (page.vcd.end + 1)));
}

function showWaves() {
  if (!page.vcd) return;
  drawWaves($('waves'), page.vcd, page.scale);
}

function show(msg) {
  page.last = msg;
  showOutput(msg.segments);
  if (msg.failure) {
    const p = document.createElement('span');
    p.className = 'stderr';
    p.textContent = `\n[the run stopped: ${msg.failure}]`;
    $('output').appendChild(p);
  }
  showFiles(msg.files);
  const vcdName = Object.keys(msg.files).find((n) => n.toLowerCase().endsWith('.vcd'));
  if (vcdName) {
    page.vcd = parseVcd(decoder.decode(msg.files[vcdName]));
    page.scale = fitScale();
    showWaves();
  } else {
    page.vcd = null;
    $('waves').innerHTML = '<p class="hint">Run with <code>--vcd NAME.vcd</code> to see the simulation.</p>';
  }
  // equations may also go to output files (zarb design.src out.eqn, open_outfile)
  const texts = Object.keys(msg.files).filter((n) => n !== vcdName && !n.startsWith('zarbdat.')).sort()
    .map((n) => ({label: n, text: decoder.decode(msg.files[n])}));
  drawKmaps($('kmaps'), [{label: '', text: decoder.decode(msg.stdout)}, ...texts]);
  const status = msg.status === null ? 'stopped by an error' : `exit status ${msg.status}`;
  setStatus('done', `${status}, ${msg.ms.toFixed(0)} ms`);
}

// One run of the editor's text with the command line as typed.
page.run = () => {
  if (page.running) return page.running.promise;
  const files = {...page.dataFiles};
  files[$('srcname').value.trim() || 'design.src'] = encoder.encode(editor.state.doc.toString());
  const id = page.nextId++;
  const run = {id, t0: performance.now()};
  run.promise = new Promise((resolve) => (run.resolve = resolve));
  page.running = run;
  $('stop').disabled = false;
  setStatus('running', 'running…');
  const send = () => page.worker.postMessage({type: 'run', id, files, args: splitArgs($('cmdline').value)});
  send();
  return run.promise;
};

// Stop: the worker is ended where it is and a new one takes its place.
page.stop = () => {
  if (!page.running) return;
  page.worker.terminate();
  const run = page.running;
  page.running = null;
  $('stop').disabled = true;
  $('run').disabled = true;
  setStatus('stopped', 'stopped');
  startWorker();
  run.resolve(null);
};

async function loadExample(name) {
  const text = await (await fetch('examples/' + name)).text();
  editor.dispatch({changes: {from: 0, to: editor.state.doc.length, insert: text}});
  $('srcname').value = name;
  $('cmdline').value = EXAMPLE_ARGS[name] || name;
}
page.loadExample = loadExample;

async function listExamples() {
  const names = await (await fetch('examples/index.json')).json();
  const select = $('examples');
  for (const name of names) {
    const o = document.createElement('option');
    o.value = o.textContent = name;
    select.appendChild(o);
  }
  select.onchange = () => loadExample(select.value);
  const first = names.includes('traffic.src') ? 'traffic.src' : names[0];
  select.value = first;
  if (first) await loadExample(first);
  markInteractive();
}

$('run').onclick = () => page.run();
$('stop').onclick = () => page.stop();
$('cmdline').onkeydown = (e) => {
  if (e.key === 'Enter' && page.ready) page.run();
};
// The data files go into every run's directory beside the source.
function showDataFiles() {
  const list = $('datafiles');
  list.textContent = '';
  for (const name of Object.keys(page.dataFiles).sort()) {
    const li = document.createElement('li');
    li.textContent = `${name} (${page.dataFiles[name].length} bytes) `;
    const remove = document.createElement('button');
    remove.textContent = 'remove';
    remove.title = `leave ${name} out of the next runs`;
    remove.onclick = () => {
      delete page.dataFiles[name];
      showDataFiles();
    };
    li.appendChild(remove);
    list.appendChild(li);
  }
}
$('upload').onchange = async (e) => {
  for (const f of e.target.files) page.dataFiles[f.name] = new Uint8Array(await f.arrayBuffer());
  e.target.value = '';
  showDataFiles();
};
$('zoomin').onclick = () => {
  if (page.vcd) (page.scale *= 1.5), showWaves();
};
$('zoomout').onclick = () => {
  if (page.vcd) (page.scale = Math.max(1, page.scale / 1.5)), showWaves();
};
$('zoomfit').onclick = () => {
  if (page.vcd) (page.scale = fitScale()), showWaves();
};

startWorker();
listExamples();
