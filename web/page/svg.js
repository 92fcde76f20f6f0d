// SVG elements for the drawn panes.
const SVG = 'http://www.w3.org/2000/svg';

// A new element `name` with the attributes `attrs`, appended to `parent`
// when given, holding `text` when given.
export function svgElement(name, attrs, parent, text) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  if (parent) parent.appendChild(e);
  return e;
}
