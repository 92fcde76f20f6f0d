// The Karnaugh-map pane: every function printed as a sum of products in the
// program's default notation ("f = a & !b |\n    c ;", or the pair
// "1(f) = ...;" "0(f) = ...;" of a function with don't-care points) over at
// most six variables becomes a map with Gray-coded rows and columns, its
// don't-care cells marked, and each product term drawn as a coloured group.
import {svgElement} from './svg.js';

export const MAX_VARS = 6;

const EQUATION = /^([^\s=;]+) = ([^;]*);/gm;
const LITERAL = /^(!?)([A-Za-z_.][A-Za-z0-9_.[\]]*)$/;

// A sum of products as a list of terms, each a Map(variable -> 0|1); null
// when the text is not in the default notation.
export function parseSop(text) {
  const body = text.replace(/\s+/g, ' ').trim();
  if (body === '0') return [];
  if (body === '1') return [new Map()];
  const terms = [];
  for (const part of body.split('|')) {
    const term = new Map();
    for (const lit of part.split('&')) {
      const m = lit.trim().match(LITERAL);
      if (!m) return null;
      const value = m[1] ? 0 : 1;
      if (term.has(m[2]) && term.get(m[2]) !== value) return null;
      term.set(m[2], value);
    }
    terms.push(term);
  }
  return terms;
}

// The printed functions of `text`: [{name, on: terms, off: terms | null}].
export function findFunctions(text) {
  const found = [];
  const pairs = new Map();
  for (const m of text.matchAll(EQUATION)) {
    const terms = parseSop(m[2]);
    if (!terms) continue;
    const pair = m[1].match(/^([01])\((.+)\)$/);
    if (!pair) {
      found.push({name: m[1], on: terms, off: null});
    } else if (pair[1] === '1') {
      const f = {name: pair[2], on: terms, off: []};
      pairs.set(pair[2], f);
      found.push(f);
    } else if (pairs.has(pair[2])) {
      pairs.get(pair[2]).off = terms;
      pairs.delete(pair[2]);
    }
  }
  return found;
}

// Variables in a fixed order: by name, the highest index first, so that
// d[3] d[2] d[1] d[0] reads as the number d.
function naturalKey(name) {
  return name.split(/(\d+)/).map((p, i) => (i % 2 ? p.padStart(8, '0') : p)).join('');
}
export function variablesOf(f) {
  const set = new Set();
  for (const t of [...f.on, ...(f.off || [])]) for (const v of t.keys()) set.add(v);
  return [...set].sort((a, b) => (naturalKey(a) < naturalKey(b) ? 1 : naturalKey(a) > naturalKey(b) ? -1 : 0));
}

const gray = (i) => i ^ (i >> 1);
const covers = (term, point, vars) =>
  [...term].every(([v, value]) => ((point >> (vars.length - 1 - vars.indexOf(v))) & 1) === value);

// The map of one function: vars, rowBits, colBits, mark(point) -> '1'|'0'|'-'.
export function kmapOf(f) {
  const vars = variablesOf(f);
  if (vars.length === 0 || vars.length > MAX_VARS) return null;
  const rowBits = Math.floor(vars.length / 2);
  const colBits = vars.length - rowBits;
  const mark = (point) => {
    const on = f.on.some((t) => covers(t, point, vars));
    if (f.off === null) return on ? '1' : '0';
    if (on) return '1';
    return f.off.some((t) => covers(t, point, vars)) ? '0' : '-';
  };
  const point = (r, c) => (gray(r) << colBits) | gray(c);
  return {name: f.name, vars, rowBits, colBits, mark, point, terms: f.on};
}

// The positions 0..n-1 at which `inside(i)` holds, as cyclic runs
// [first, last]; a run that goes over the end is split in two pieces that
// keep their open sides ({from, to, openStart, openEnd}).
export function runs(n, inside) {
  const list = [];
  for (let i = 0; i < n; ++i) {
    if (!inside(i)) continue;
    const last = list[list.length - 1];
    if (last && last.to === i - 1) last.to = i;
    else list.push({from: i, to: i, openStart: false, openEnd: false});
  }
  if (list.length > 1 && list[0].from === 0 && list[list.length - 1].to === n - 1) {
    list[0].openStart = true;
    list[list.length - 1].openEnd = true;
  }
  return list;
}

const COLOURS = ['#d62728', '#1f77b4', '#2ca02c', '#9467bd', '#ff7f0e', '#17becf', '#e377c2', '#8c564b', '#bcbd22'];
const el = svgElement;
const bitsText = (v, n) => (n ? v.toString(2).padStart(n, '0') : '');

export function drawKmap(box, map, title = map.name) {
  const CELL = 34;
  const rows = 1 << map.rowBits;
  const cols = 1 << map.colBits;
  const LEFT = 70;
  const TOP = 46;
  const rowVars = map.vars.slice(0, map.rowBits);
  const colVars = map.vars.slice(map.rowBits);
  const figure = document.createElement('figure');
  figure.className = 'kmap';
  figure.dataset.name = map.name;
  figure.dataset.vars = map.vars.join(' ');
  const caption = document.createElement('figcaption');
  caption.textContent = title;
  figure.appendChild(caption);
  const svg = el('svg', {width: LEFT + cols * CELL + 10, height: TOP + rows * CELL + 10}, figure);
  el('text', {x: 2, y: 14, class: 'axisvars'}, svg, (rowVars.join(' ') || '') + ' \\ ' + colVars.join(' '));
  for (let c = 0; c < cols; ++c)
    el('text', {x: LEFT + c * CELL + CELL / 2, y: TOP - 8, 'text-anchor': 'middle', class: 'gray'}, svg,
      bitsText(gray(c), map.colBits));
  for (let r = 0; r < rows; ++r)
    el('text', {x: LEFT - 6, y: TOP + r * CELL + CELL / 2 + 4, 'text-anchor': 'end', class: 'gray'}, svg,
      bitsText(gray(r), map.rowBits));
  for (let r = 0; r < rows; ++r) {
    for (let c = 0; c < cols; ++c) {
      const p = map.point(r, c);
      const m = map.mark(p);
      const g = el('g', {class: 'cell' + (m === '-' ? ' dc' : ''), 'data-row': r, 'data-col': c, 'data-point': p,
        'data-mark': m}, svg);
      el('rect', {x: LEFT + c * CELL, y: TOP + r * CELL, width: CELL, height: CELL}, g);
      el('text', {x: LEFT + c * CELL + CELL / 2, y: TOP + r * CELL + CELL / 2 + 5, 'text-anchor': 'middle'}, g,
        m === '-' ? '–' : m);
    }
  }
  map.terms.forEach((term, i) => {
    const colour = COLOURS[i % COLOURS.length];
    const inset = 3 + (i % 4) * 2;
    const coversRow = (r) => [...term].every(([v, val]) => !rowVars.includes(v) ||
      ((gray(r) >> (map.rowBits - 1 - rowVars.indexOf(v))) & 1) === val);
    const coversCol = (c) => [...term].every(([v, val]) => !colVars.includes(v) ||
      ((gray(c) >> (map.colBits - 1 - colVars.indexOf(v))) & 1) === val);
    const g = el('g', {class: 'group', 'data-term': i, stroke: colour}, svg);
    const cells = [];
    for (const rr of runs(rows, coversRow)) {
      for (const cr of runs(cols, coversCol)) {
        const x0 = LEFT + cr.from * CELL + (cr.openStart ? -2 : inset);
        const x1 = LEFT + (cr.to + 1) * CELL + (cr.openEnd ? 2 : -inset);
        const y0 = TOP + rr.from * CELL + (rr.openStart ? -2 : inset);
        const y1 = TOP + (rr.to + 1) * CELL + (rr.openEnd ? 2 : -inset);
        const piece = [];
        for (let r = rr.from; r <= rr.to; ++r) for (let c = cr.from; c <= cr.to; ++c) piece.push(map.point(r, c));
        cells.push(...piece);
        el('rect', {x: x0, y: y0, width: x1 - x0, height: y1 - y0, rx: 8, class: 'piece', fill: colour,
          'data-cells': piece.join(' ')}, g);
      }
    }
    g.dataset.cells = cells.join(' ');
    const text = [...term].map(([v, val]) => (val ? v : '!' + v)).join(' & ') || '1';
    el('title', {}, g, `term ${i + 1}: ${text}`);
  });
  box.appendChild(figure);
  return figure;
}

// Maps of the functions printed in each of `sources` ({label, text}: the
// standard output has no label, a file the run wrote its name).
export function drawKmaps(box, sources) {
  box.textContent = '';
  const shown = [];
  for (const {label, text} of sources) {
    const functions = findFunctions(text);
    const seen = new Map();
    for (const f of functions) {
      const map = kmapOf(f);
      if (!map) continue;
      // a function printed again (after a minimization, say) is told apart by its number
      const n = (seen.get(f.name) || 0) + 1;
      seen.set(f.name, n);
      const again = functions.filter((g) => g.name === f.name).length > 1;
      const title = (again ? `${f.name} (print ${n})` : f.name) + (label ? ` in ${label}` : '');
      const figure = drawKmap(box, map, title);
      figure.dataset.source = label || '';
      shown.push(figure);
    }
  }
  if (!shown.length) box.textContent = 'No printed function of 1 to 6 variables in this run\'s output.';
  return shown;
}
