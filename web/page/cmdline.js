// The command-line field: the words as a shell would pass them (blanks
// separate, single or double quotes keep blanks and each other), without
// the program's name when the line starts with it, as one copied from a
// shell does.
export function splitArgs(line) {
  const args = [];
  let cur = null;
  let quote = null;
  for (const ch of line) {
    if (quote) {
      if (ch === quote) quote = null;
      else cur += ch;
    } else if (ch === '"' || ch === "'") {
      quote = ch;
      cur = cur ?? '';
    } else if (/\s/.test(ch)) {
      if (cur !== null) args.push(cur);
      cur = null;
    } else {
      cur = (cur ?? '') + ch;
    }
  }
  if (cur !== null) args.push(cur);
  if (args[0] === 'zarb') args.shift();
  return args;
}
