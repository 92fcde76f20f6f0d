// The page's readers of what a run printed and wrote, without a browser:
//   node --test web/test/
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {parseVcd, waveRows, timeTicks} from '../page/vcd.js';
import {findFunctions, parseSop, kmapOf, runs} from '../page/kmap.js';
import {findDiagnostics} from '../page/diag.js';
import {splitArgs} from '../page/cmdline.js';

const HEADER = '$timescale 1 ns $end\n$scope module t $end\n';
const busValues = (rows, name) => rows.filter((r) => r.kind === 'bus' && r.name === name)
  .map((r) => r.segs.map((s) => [s.t, s.bits]));

test('a dump of 1-bit wires: the elements of a group are joined into a bus, last index first', () => {
  const vcd = parseVcd(HEADER + '$var wire 1 ! car $end\n$var wire 1 " st[0] $end\n$var wire 1 # st[1] $end\n' +
    '$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\n0"\n0#\n$end\n#2\n1!\n#4\n1"\n#6\n0"\n1#\n#8\n1"\n');
  const rows = waveRows(vcd);
  assert.deepEqual(rows.map((r) => r.name), ['car', 'st', 'st[0]', 'st[1]']);
  assert.deepEqual(busValues(rows, 'st'), [[[0, '00'], [4, '01'], [6, '10'], [8, '11']]]);
  assert.equal(vcd.end, 8);
});

test('a dump with vector variables: the bus is read from the vector, its elements are not joined again', () => {
  const vcd = parseVcd(HEADER + '$var wire 1 ! clk $end\n$var wire 2 " st [1:0] $end\n' +
    '$var wire 1 # st[0] $end\n$var wire 1 $ st[1] $end\n$var wire 3 % q[2:0] $end\n$enddefinitions $end\n' +
    '#0\n0!\nb0 "\n0#\n0$\nbx %\n#1\n1!\nb10 "\n1$\nb101 %\n#2\n0!\nb1 "\n');
  const rows = waveRows(vcd);
  assert.deepEqual(rows.map((r) => [r.kind, r.name]),
    [['wire', 'clk'], ['bus', 'st'], ['wire', 'st[0]'], ['wire', 'st[1]'], ['bus', 'q']]);
  assert.deepEqual(busValues(rows, 'st'), [[[0, '00'], [1, '10'], [2, '01']]]);
  assert.deepEqual(busValues(rows, 'q'), [[[0, 'xxx'], [1, '101']]]);
});

test('the time axis: a step of 1, 2 or 5 times a power of ten, at least 28 pixels, up to a tick at or past the end', () => {
  for (const [span, scale, step, last] of [
    [190, 4, 10, 190],   // a dump of 10-unit slots: every slot boundary
    [191, 4, 10, 200],   // the end between two ticks: the axis goes on to the next
    [8, 80, 1, 8],
    [9, 10, 5, 10],
    [1000, 1, 50, 1000],
    [0, 4, 10, 0],
  ]) {
    const ticks = timeTicks(span, scale);
    assert.equal(ticks[0], 0);
    assert.equal(ticks[ticks.length - 1], last, `span ${span} at scale ${scale}`);
    assert.ok(ticks.every((t, i) => t === i * step), `step ${step}: ${ticks}`);
  }
});

test('printed equations: plain functions, pairs with don\'t-cares, constants; other notations are left out', () => {
  const out = 'f = a & !b |\n    c ;\n1(g) = a ;\n0(g) = !a & !b ;\nz = 0 ;\nh = a + b ;\nk = a & !a ;\n';
  const fs = findFunctions(out);
  assert.deepEqual(fs.map((f) => f.name), ['f', 'g', 'z']);
  assert.deepEqual(fs[0].on.map((t) => [...t]), [[['a', 1], ['b', 0]], [['c', 1]]]);
  assert.deepEqual(fs[1].off.map((t) => [...t]), [[['a', 0], ['b', 0]]]);
  assert.deepEqual(fs[2].on, []);
  assert.deepEqual(parseSop(' 1 ').map((t) => t.size), [0]);
});

test('a map marks ON, OFF and don\'t-care cells and is Gray-coded; more than 6 variables get none', () => {
  const [g] = findFunctions('1(g) = a & b ;\n0(g) = !a & !b ;\n');
  const map = kmapOf(g);
  assert.deepEqual(map.vars, ['b', 'a']);
  const marks = [0, 1, 2, 3].map((p) => map.mark(p));
  assert.deepEqual(marks, ['0', '-', '-', '1']);
  const [wide] = findFunctions('w = a & b & c & d & e & f & g ;\n');
  assert.equal(kmapOf(wide), null);
  const [six] = findFunctions('s = x[0] & x[1] & x[2] & x[3] & x[4] & x[5] ;\n');
  const m6 = kmapOf(six);
  assert.deepEqual([m6.rowBits, m6.colBits], [3, 3]);
  for (let r = 0; r < 8; ++r)
    for (let c = 0; c < 8; ++c) {
      const bits = (x) => x.toString(2).split('').filter((b) => b === '1').length;
      assert.equal(bits(m6.point(r, c) ^ m6.point(r, (c + 1) % 8)), 1);
      assert.equal(bits(m6.point(r, c) ^ m6.point((r + 1) % 8, c)), 1);
    }
});

test('cyclic runs: a run over the end is two pieces with open sides', () => {
  assert.deepEqual(runs(4, (i) => i === 0 || i === 3),
    [{from: 0, to: 0, openStart: true, openEnd: false}, {from: 3, to: 3, openStart: false, openEnd: true}]);
  assert.deepEqual(runs(4, (i) => i > 0), [{from: 1, to: 3, openStart: false, openEnd: false}]);
  assert.deepEqual(runs(8, (i) => i === 1 || i === 2 || i === 5), [
    {from: 1, to: 2, openStart: false, openEnd: false}, {from: 5, to: 5, openStart: false, openEnd: false}]);
});

test('diagnostics: pass messages, the macro body place and preprocessor messages with their places', () => {
  const lines = findDiagnostics('*** file:  e.src \n ** error ** line:   3  col:   9   undefined variable\n' +
    ' ** error ** line:   7  col:   5\n     (line:   6  col:  15)    undefined variable\n' +
    'file   p.src :\n** error **  line: 1   unrecognizable statement\n**warning**  line: 2   redefinition of symbol\n' +
    '*** errors detected ***');
  assert.deepEqual(lines.filter((l) => l.at).map((l) => [l.at.file, l.at.line, l.at.col, l.at.kind]), [
    ['e.src', 3, 9, 'error'], ['e.src', 7, 5, 'error'], ['e.src', 6, 15, 'macro'],
    ['p.src', 1, 1, 'error'], ['p.src', 2, 1, 'warning']]);
  // output read in pieces (standard error between them) keeps the file named before
  const reading = {file: null};
  findDiagnostics('*** file:  inc.h \n', reading);
  assert.deepEqual(findDiagnostics(' ** warning ** line:   2  col:   3   x\n', reading)[0].at,
    {file: 'inc.h', line: 2, col: 3, kind: 'warning'});
});

test('the command line: blanks separate, quotes keep blanks, an empty quote is a word, a leading zarb goes', () => {
  assert.deepEqual(splitArgs('  traffic.src   --vcd=t.vcd\t-V '), ['traffic.src', '--vcd=t.vcd', '-V']);
  assert.deepEqual(splitArgs('zarb "my design.src" \'o 1.txt\' "" x"y z"w'), ['my design.src', 'o 1.txt', '', 'xy zw']);
  assert.deepEqual(splitArgs('a.src "it\'s"'), ['a.src', "it's"]);
  assert.deepEqual(splitArgs(''), []);
});
