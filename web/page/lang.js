// Highlighting of design sources for the editor: the keyword and built-in
// words come from the program's own tables (made at build time by
// web/words.cjs), comments nest as the preprocessor reads them.
import {keywords, builtins} from 'zarb-words';

const KEYWORDS = new Set(keywords);
const BUILTINS = new Set(builtins);

function inComment(stream, state) {
  while (!stream.eol()) {
    if (stream.match('/*')) {
      ++state.depth;
    } else if (stream.match('*/')) {
      if (--state.depth === 0) break;
    } else {
      stream.next();
    }
  }
  return 'comment';
}

export const zarbMode = {
  name: 'zarb',
  startState: () => ({depth: 0}),
  copyState: (s) => ({depth: s.depth}),
  token(stream, state) {
    if (state.depth > 0) return inComment(stream, state);
    if (stream.eatSpace()) return null;
    if (stream.match('/*')) {
      state.depth = 1;
      return inComment(stream, state);
    }
    if (stream.sol() && stream.match(/^#\s*[A-Za-z_]+/)) return 'meta';
    if (stream.match(/^"(?:[^"\\]|\\.)*"?/)) return 'string';
    if (stream.match(/^@[0-9A-Fa-f]+[BbHhDd]?/) || stream.match(/^[0-9]+/)) return 'number';
    if (stream.match(/^\.?[A-Za-z_][A-Za-z0-9_.]*/)) {
      const word = stream.current();
      const low = word.toLowerCase();
      if (KEYWORDS.has(low)) return 'keyword';
      if (BUILTINS.has(word) || low === 'printf') return 'builtin';
      return 'variableName';
    }
    stream.next();
    return 'operator';
  },
  languageData: {commentTokens: {block: {open: '/*', close: '*/'}}},
};
