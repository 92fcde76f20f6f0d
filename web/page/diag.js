// Finds the diagnostics in the program's output: the file they belong to
// ("*** file:  NAME" before the messages of a pass, "file   NAME :" before a
// preprocessor message) and, on each message line, its line and column.
const FILE_OF_PASS = /^\*\*\* file:\s+(\S+)/;
const FILE_OF_PREPROC = /^file\s+(\S+)\s+:/;
const MESSAGE = /\*\*\s*([a-z]+)\s*\*\*\s+line:\s*(\d+)(?:\s+col:\s*(\d+))?/i;
const MACRO_PLACE = /^\s+\(line:\s*(\d+)\s+col:\s*(\d+)\)/;

// One entry per line of `text`: {text, at: null | {file, line, col, kind}}.
// `reading.file` is the file named last, kept from one piece of the output
// to the next.
export function findDiagnostics(text, reading = {file: null}) {
  return text.split('\n').map((line) => {
    let m = line.match(FILE_OF_PASS) || line.match(FILE_OF_PREPROC);
    if (m) reading.file = m[1];
    const file = reading.file;
    m = line.match(MESSAGE);
    if (m) return {text: line, at: {file, line: Number(m[2]), col: m[3] ? Number(m[3]) : 1, kind: m[1]}};
    m = line.match(MACRO_PLACE);
    if (m) return {text: line, at: {file, line: Number(m[1]), col: Number(m[2]), kind: 'macro'}};
    return {text: line, at: null};
  });
}
