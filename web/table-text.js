// A table printed as text, laid out in its <pre> as rows and cells for a
// screen reader (ARIA's table roles), its text left byte for byte as it
// was: the lines before `headerAt` are its caption, the line at `headerAt`
// its column headers, each later line a row. A cell is a run of words one
// blank apart, with the blanks around it; a line without one stays text.
function span(role, text) {
  const node = document.createElement("span");
  node.setAttribute("role", role);
  node.textContent = text;
  return node;
}

export function layOutTable(pre, text, headerAt, label) {
  pre.replaceChildren();
  pre.setAttribute("role", "table");
  pre.setAttribute("aria-label", label);
  const lines = text.split(/(?<=\n)/);
  if (headerAt > 0) pre.append(span("caption", lines.slice(0, headerAt).join("")));
  for (let i = headerAt; i < lines.length; i += 1) {
    const cells = lines[i].match(/\s*\S+(?: \S+)*\s*/g);
    if (cells === null) {
      pre.append(lines[i]);
      continue;
    }
    const row = document.createElement("span");
    row.setAttribute("role", "row");
    for (const cell of cells) row.append(span(i === headerAt ? "columnheader" : "cell", cell));
    pre.append(row);
  }
}
