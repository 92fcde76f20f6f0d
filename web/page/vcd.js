// The waveform pane: reads a Value Change Dump and draws it as SVG, every
// wire as a trace and every bus (a vector variable, or the wires name[0],
// name[1], ... of one group when the dump has no vector of that name) as
// segments labelled with their value, under a time axis.
import {svgElement} from './svg.js';

// {vars: [{id, name, size}], changes: Map(id -> [[time, value]]), end}
export function parseVcd(text) {
  const words = text.split(/\s+/).filter(Boolean);
  const vars = [];
  const changes = new Map();
  let time = 0;
  let end = 0;
  const put = (id, value) => {
    if (!changes.has(id)) return;
    const list = changes.get(id);
    const last = list[list.length - 1];
    if (last && last[0] === time) last[1] = value;
    else if (!last || last[1] !== value) list.push([time, value]);
  };
  for (let i = 0; i < words.length; ++i) {
    const w = words[i];
    if (w === '$var') {
      const size = Number(words[i + 2]);
      const id = words[i + 3];
      let j = i + 4;
      const name = [];
      while (j < words.length && words[j] !== '$end') name.push(words[j++]);
      // "x [1:0]": the range belongs to the name only when it is a range
      let ref = name[0] || id;
      if (name.length > 1 && !/^\[\d+:\d+\]$/.test(name[1])) ref = name.join('');
      // a vector may carry its range in the name: "st[1:0]" is the bus st
      if (size > 1) ref = ref.replace(/\[\d+:\d+\]$/, '');
      vars.push({id, name: ref, size});
      if (!changes.has(id)) changes.set(id, []);
      i = j;
    } else if (w[0] === '$') {
      if (w === '$comment' || w === '$version' || w === '$timescale' || w === '$scope' || w === '$date') {
        while (i < words.length && words[i] !== '$end') ++i;
      }
    } else if (w[0] === '#') {
      time = Number(w.slice(1));
      end = Math.max(end, time);
    } else if (w[0] === 'b' || w[0] === 'B' || w[0] === 'r' || w[0] === 'R') {
      put(words[i + 1], w.slice(1).toLowerCase());
      ++i;
    } else {
      put(w.slice(1), w[0].toLowerCase());
    }
  }
  return {vars, changes, end};
}

function valueAt(list, t) {
  let v = 'x';
  for (const [time, value] of list) {
    if (time > t) break;
    v = value;
  }
  return v;
}

// A bus value as a number when every bit is known; bits MSB first.
export function busLabel(bits) {
  if (/[^01]/.test(bits)) return bits.length > 1 ? bits : 'x';
  return String(parseInt(bits, 2));
}

// Rows in the dump's order: a bus first where its first element wire stands.
export function waveRows(vcd) {
  const rows = [];
  const vectors = new Set(vcd.vars.filter((v) => v.size > 1).map((v) => v.name));
  const elements = new Map();
  for (const v of vcd.vars) {
    const m = v.size === 1 && v.name.match(/^(.*)\[(\d+)\]$/);
    if (m && !vectors.has(m[1])) {
      if (!elements.has(m[1])) elements.set(m[1], []);
      elements.get(m[1]).push({index: Number(m[2]), id: v.id});
    }
  }
  const times = (ids) => {
    const set = new Set([0]);
    for (const id of ids) for (const [t] of vcd.changes.get(id)) set.add(t);
    return [...set].sort((a, b) => a - b);
  };
  const busFrom = (name, bitsAt, ids) => {
    const segs = [];
    for (const t of times(ids)) {
      const bits = bitsAt(t);
      const last = segs[segs.length - 1];
      if (!last || last.bits !== bits) segs.push({t, bits});
    }
    return {kind: 'bus', name, segs};
  };
  const done = new Set();
  for (const v of vcd.vars) {
    const m = v.size === 1 && v.name.match(/^(.*)\[(\d+)\]$/);
    if (m && elements.has(m[1]) && !done.has(m[1]) && elements.get(m[1]).length > 1) {
      done.add(m[1]);
      const els = elements.get(m[1]).slice().sort((a, b) => b.index - a.index);
      const ids = els.map((e) => e.id);
      rows.push(busFrom(m[1], (t) => ids.map((id) => valueAt(vcd.changes.get(id), t)).join(''), ids));
    }
    if (v.size > 1) {
      const list = vcd.changes.get(v.id);
      // a shorter value is widened on the left: with x or z when it starts so, else with 0
      const widen = (bits) => bits.padStart(v.size, bits[0] === 'x' || bits[0] === 'z' ? bits[0] : '0');
      rows.push(busFrom(v.name, (t) => widen(valueAt(list, t)), [v.id]));
    } else {
      rows.push({kind: 'wire', name: v.name, segs: vcd.changes.get(v.id).map(([t, value]) => ({t, bits: value}))});
    }
  }
  return rows;
}

const el = svgElement;

// The times of the axis ticks at `scale` pixels per time unit: a step of 1,
// 2 or 5 times a power of ten, at least 28 pixels wide, from 0 to the first
// tick at or past `span`, so that the axis covers the whole dump.
export function timeTicks(span, scale) {
  const least = 28 / scale;
  let p = 1;
  while (5 * p < least) p *= 10;
  const every = [p, 2 * p, 5 * p].find((s) => s >= least);
  const ticks = [];
  for (let t = 0; ; t += every) {
    ticks.push(t);
    if (t >= span) break;
  }
  return ticks;
}

// Where the traces end: at the dump's last time stamp, or one unit after it
// when changes stand there, so that they are seen.
function traceEnd(vcd) {
  let last = 0;
  for (const list of vcd.changes.values()) if (list.length) last = Math.max(last, list[list.length - 1][0]);
  return last < vcd.end ? vcd.end : vcd.end + 1;
}

// Draws `rows` into `box` at `scale` pixels per time unit.
export function drawWaves(box, vcd, scale) {
  box.textContent = '';
  const rows = waveRows(vcd);
  const NAME_W = 130;
  const ROW_H = 24;
  const AXIS_H = 22;
  const span = traceEnd(vcd);
  const ticks = timeTicks(span, scale);
  const width = NAME_W + ticks[ticks.length - 1] * scale + 40;
  const svg = el('svg', {width, height: AXIS_H + rows.length * ROW_H + 4, class: 'waves'}, box);
  const x = (t) => NAME_W + t * scale;
  const axis = el('g', {class: 'axis'}, svg);
  for (const t of ticks) {
    el('line', {x1: x(t), x2: x(t), y1: AXIS_H - 6, y2: AXIS_H + rows.length * ROW_H, class: 'tick'}, axis);
    el('text', {x: x(t) + 2, y: AXIS_H - 8, class: 'time'}, axis, String(t));
  }
  rows.forEach((row, r) => {
    const top = AXIS_H + r * ROW_H + 4;
    const bottom = top + ROW_H - 8;
    const mid = (top + bottom) / 2;
    const g = el('g', {class: 'row ' + row.kind, 'data-name': row.name}, svg);
    el('text', {x: 4, y: bottom - 2, class: 'name'}, g, row.name);
    row.segs.forEach((seg, i) => {
      const t1 = i + 1 < row.segs.length ? row.segs[i + 1].t : span;
      const x0 = x(seg.t);
      const x1 = x(t1);
      if (row.kind === 'wire') {
        if (seg.bits === '0' || seg.bits === '1') {
          const y = seg.bits === '1' ? top : bottom;
          el('line', {x1: x0, x2: x1, y1: y, y2: y, class: 'trace'}, g);
          if (i > 0) el('line', {x1: x0, x2: x0, y1: top, y2: bottom, class: 'trace'}, g);
        } else {
          el('rect', {x: x0, y: top, width: x1 - x0, height: bottom - top, class: 'unknown'}, g);
        }
      } else {
        const d = Math.min(4, (x1 - x0) / 2);
        const label = busLabel(seg.bits);
        const shape = el('polygon', {
          points: `${x0},${mid} ${x0 + d},${top} ${x1 - d},${top} ${x1},${mid} ${x1 - d},${bottom} ${x0 + d},${bottom}`,
          class: /[^01]/.test(seg.bits) ? 'bus unknown' : 'bus',
        }, g);
        el('title', {}, shape, `${row.name} = ${seg.bits} (binary) = ${label} from time ${seg.t}`);
        el('text', {x: (x0 + x1) / 2, y: bottom - 3, class: 'value', 'text-anchor': 'middle',
          'data-t': seg.t, 'data-bits': seg.bits}, g, label);
      }
    });
  });
  return rows;
}
