// The run worker: compiles zarb.wasm and extmin.wasm once, then runs each
// request in a fresh instance with its own in-memory file system, so that no
// state of one run is seen by the next.  The page ends a run that takes too
// long by terminating this worker and starting a new one.
//
// page -> worker  {type: 'run', id, files: {name: Uint8Array}, args: [..]}
// worker -> page  {type: 'ready'}
//                 {type: 'done', id, status, stdout, stderr, segments, files, ms, failure}
'use strict';

importScripts('zarb.js');
const createZarb = createModule;
importScripts('extmin.js');
const createExtmin = createModule;

const RUN_DIR = '/run';

async function compile(url) {
  const response = fetch(url);
  if (WebAssembly.compileStreaming) {
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (e) {
      // a server that does not say application/wasm: compile the bytes
    }
  }
  return WebAssembly.compile(await (await fetch(url)).arrayBuffer());
}

// What the program writes to standard output (1) and standard error (2), in
// order: each segment is one stream's bytes until the other one writes.
class Capture {
  constructor() {
    this.segments = [];
  }
  put(stream, byte) {
    let last = this.segments[this.segments.length - 1];
    if (!last || last.stream !== stream) {
      last = {stream, bytes: []};
      this.segments.push(last);
    }
    last.bytes.push(byte);
  }
  putText(stream, text) {
    for (const b of new TextEncoder().encode(text)) this.put(stream, b);
  }
  bytes(stream) {
    const parts = this.segments.filter((s) => s.stream === stream);
    const all = new Uint8Array(parts.reduce((n, s) => n + s.bytes.length, 0));
    let at = 0;
    for (const s of parts) {
      all.set(s.bytes, at);
      at += s.bytes.length;
    }
    return all;
  }
}

function listFiles(FS, dir, prefix, out) {
  for (const name of FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    const stat = FS.stat(path);
    if (FS.isDir(stat.mode)) listFiles(FS, path, prefix + name + '/', out);
    else if (FS.isFile(stat.mode)) out[prefix + name] = FS.readFile(path);
  }
  return out;
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// Runs one program in a new instance of `wasm`: the files are written into
// its working directory, `args` follow the program's name.  Answers the exit
// status, the files of the directory afterwards, or the reason it failed.
function runProgram(factory, wasm, files, args, capture, runChild) {
  const m = {
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(wasm, imports);
      receive(instance);
      return instance.exports;
    },
    preRun: [
      (mod) => {
        mod.FS.init(
          () => null,
          (c) => c !== null && capture.put(1, c),
          (c) => c !== null && capture.put(2, c),
        );
        mod.FS.mkdir(RUN_DIR);
        mod.FS.chdir(RUN_DIR);
        for (const [name, data] of Object.entries(files)) {
          const parts = name.split('/');
          for (let i = 1; i < parts.length; ++i) {
            const dir = parts.slice(0, i).join('/');
            if (!mod.FS.analyzePath(dir).exists) mod.FS.mkdir(dir);
          }
          mod.FS.writeFile(name, data);
        }
      },
    ],
    print: () => {},
    printErr: () => {},
    quit(code, toThrow) {
      throw toThrow;
    },
  };
  if (runChild) m.runProgram = (command) => runChild(command, m.FS);
  let status = null;
  let failure = null;
  try {
    factory(m);
    // Emscripten starts with the umask 0777: a program that gives a new file
    // the mode the umask allows (extmin's output, written beside its target
    // and renamed into place) would leave it with no permissions, unreadable
    // by the next program and by the page.  A shell's usual umask instead.
    m._umask(0o022);
    status = m.callMain(args);
  } catch (e) {
    failure = String(e && e.message ? e.message : e);
  }
  let after = {};
  try {
    after = listFiles(m.FS, RUN_DIR, '', {});
  } catch (e) {
    // the instance never came up: no files
  }
  return {status, failure, files: after};
}

let zarbWasm = null;
let extminWasm = null;

// zarb's system(): "extmin" runs the extmin module on the hand-off files
// zarbdat.bi and zarbdat.bo; there is no other program in the page.
function childOfZarb(capture) {
  return (command, zarbFS) => {
    if (command.trim() !== 'extmin') {
      capture.putText(2, 'sh: 1: ' + command + ': not found\n');
      return 127;
    }
    const handoff = {};
    try {
      handoff['zarbdat.bi'] = zarbFS.readFile(RUN_DIR + '/zarbdat.bi');
    } catch (e) {
      // extmin says itself that its input is missing
    }
    const r = runProgram(createExtmin, extminWasm, handoff, [], capture, null);
    if (r.failure) {
      capture.putText(2, 'extmin: ' + r.failure + '\n');
      return 2;
    }
    if (r.files['zarbdat.bo']) zarbFS.writeFile(RUN_DIR + '/zarbdat.bo', r.files['zarbdat.bo']);
    return r.status;
  };
}

function run(request) {
  const t0 = performance.now();
  const capture = new Capture();
  const r = runProgram(createZarb, zarbWasm, request.files, request.args, capture, childOfZarb(capture));
  const written = {};
  for (const [name, data] of Object.entries(r.files)) {
    if (!sameBytes(data, request.files[name])) written[name] = data;
  }
  postMessage({
    type: 'done',
    id: request.id,
    status: r.status,
    failure: r.failure,
    stdout: capture.bytes(1),
    stderr: capture.bytes(2),
    segments: capture.segments.map((s) => ({stream: s.stream, bytes: new Uint8Array(s.bytes)})),
    files: written,
    ms: performance.now() - t0,
  });
}

const pending = [];
onmessage = (e) => {
  if (e.data.type !== 'run') return;
  if (zarbWasm && extminWasm) run(e.data);
  else pending.push(e.data);
};

Promise.all([compile('zarb.wasm'), compile('extmin.wasm')]).then(
  ([z, x]) => {
    zarbWasm = z;
    extminWasm = x;
    postMessage({type: 'ready'});
    while (pending.length) run(pending.shift());
  },
  (e) => postMessage({type: 'broken', reason: String(e)}),
);
