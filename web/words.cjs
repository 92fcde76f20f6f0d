// Reads the keyword tables of the tokenizer and the built-in table of the
// dispatcher and writes them as a JS module for the editor's highlighting,
// so the page colours exactly the words the program knows.
//   node web/words.cjs SRC_DIR OUT.js
const fs = require('fs');
const path = require('path');
const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error('usage: node web/words.cjs SRC_DIR OUT.js');
  process.exit(2);
}

function table(text, name) {
  const m = text.match(new RegExp(name + '\\[\\]\\s*=\\s*\\{([\\s\\S]*?)\\};'));
  if (!m) throw new Error('table ' + name + ' not found');
  return [...m[1].matchAll(/"([^"]*)"/g)].map((x) => x[1]).filter((w) => w !== '');
}

const keywords = fs.readFileSync(path.join(src, 'source/keywords.cpp'), 'utf8');
const dispatch = fs.readFileSync(path.join(src, 'builtins/dispatch.cpp'), 'utf8');
const words = new Set([...table(keywords, 'reserved_keywords'), ...table(keywords, 'statement_start_keywords')]);
const builtins = new Set(
  [...table(dispatch, 'Builtin table').values()].filter((w) => /^[a-z_][a-z0-9_]*$/.test(w)),
);
for (const w of words) builtins.delete(w);
const sorted = (s) => JSON.stringify([...s].sort(), null, 0);
fs.writeFileSync(
  out,
  '// Made by web/words.cjs from the program\'s tables; do not edit.\n' +
    'export const keywords = ' + sorted(words) + ';\n' +
    'export const builtins = ' + sorted(builtins) + ';\n',
);
