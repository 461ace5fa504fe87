// Draws a plot as the lab's module laid it out: every coordinate, tick,
// label and the text alternative come in the plot's JSON
// (tools/lab/plot.hpp), so this only turns colour keys into colours and
// items into strokes and text, at the screen's own pixel density.
const dashes = { solid: [], dashed: [7, 4], dotted: [2, 3] };
const fonts = { title: "bold 14px system-ui, sans-serif", label: "12px system-ui, sans-serif" };
// The colours of what is not a method's; a method's come from the figures'
// colours (lab.json).
const fixedColours = { exact: "#7f7f7f", roundoff: "#000000", axis: "#555555", grid: "#e6e6e6", "this-run": "#000000",
  field: "#b8b8b8",
  // The table checker's differences, a column each.
  "column-t": "#2b8a3e", "column-y0": "#1f5fbf", "column-y1": "#d9480f" };

export function colourOf(key, methodColours) {
  return methodColours[key] || fixedColours[key] || "#000000";
}

function path(context, item, frame, methodColours) {
  const points = item.points;
  if (points.length < 2) return;
  context.save();
  if (points.length === 2) {
    // A line of one point (one step on a log scale, whose start is 0 and
    // not shown; a point between two the axes cannot show) is a dot, drawn
    // whole even on the frame's edge, where a run's last state lies.
    context.beginPath();
    context.arc(points[0], points[1], 5, 0, 2 * Math.PI);
    context.fillStyle = colourOf(item.colour, methodColours);
    context.fill();
    context.restore();
    return;
  }
  if (item.clip) {
    const [left, top, width, height] = frame;
    context.beginPath();
    context.rect(left, top, width, height);
    context.clip();
  }
  context.strokeStyle = colourOf(item.colour, methodColours);
  context.lineWidth = item.width;
  context.setLineDash(dashes[item.dash] || []);
  context.lineJoin = "round";
  context.beginPath();
  context.moveTo(points[0], points[1]);
  for (let i = 2; i + 1 < points.length; i += 2) context.lineTo(points[i], points[i + 1]);
  context.stroke();
  context.restore();
}

function marker(context, item, methodColours) {
  context.save();
  context.beginPath();
  if (item.colour === "this-run") {
    context.arc(item.x, item.y, 7, 0, 2 * Math.PI);
    context.strokeStyle = colourOf(item.colour, methodColours);
    context.lineWidth = 1.5;
    context.stroke();
  } else {
    context.arc(item.x, item.y, 3, 0, 2 * Math.PI);
    context.fillStyle = colourOf(item.colour, methodColours);
    context.fill();
  }
  context.restore();
}

function text(context, item) {
  context.save();
  context.font = fonts[item.font] || fonts.label;
  context.fillStyle = "#222222";
  context.textAlign = item.align;
  context.textBaseline = item.baseline;
  context.translate(item.x, item.y);
  if (item.rotate) context.rotate(item.rotate);
  context.fillText(item.text, 0, 0);
  context.restore();
}

// A canvas showing `plot`, its methods, frame and the device pixels per
// CSS pixel (its scale) in data attributes for whoever checks what it
// drew. Its backing store has a device pixel for each of the screen's, so
// that lines and text stay sharp on a phone or a projector.
// `options.field` false leaves out the direction field's marks;
// `options.scale` sets the device pixels a CSS pixel (the screen's
// otherwise).
export function drawPlot(plot, methodColours, options = {}) {
  const canvas = document.createElement("canvas");
  const scale = options.scale || Math.max(1, Math.ceil(window.devicePixelRatio || 1));
  canvas.width = plot.width * scale;
  canvas.height = plot.height * scale;
  canvas.style.width = `${plot.width}px`;
  canvas.style.aspectRatio = `${plot.width} / ${plot.height}`;
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-label", plot.alt || plot.title);
  canvas.dataset.labPlot = plot.id;
  canvas.dataset.labColours = plot.colours.join(",");
  canvas.dataset.labFrame = plot.frame.join(",");
  canvas.dataset.labScale = String(scale);
  const context = canvas.getContext("2d");
  context.scale(scale, scale);
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, plot.width, plot.height);
  for (const item of plot.items) {
    if (item.colour === "field" && options.field === false) continue;
    if (item.kind === "path") path(context, item, plot.frame, methodColours);
    else if (item.kind === "marker") marker(context, item, methodColours);
    else if (item.kind === "text") text(context, item);
  }
  return canvas;
}

const escapeXml = (text) => String(text).replace(/[<>&"]/g, (c) => ({ "<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;" })[c]);

// The same plot as an SVG document, item for item as the canvas draws it:
// every coordinate as the module wrote it, the title and the text
// alternative inside it.
export function plotSvg(plot, methodColours, options = {}) {
  const [left, top, width, height] = plot.frame;
  const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${plot.width}" height="${plot.height}" ` +
    `viewBox="0 0 ${plot.width} ${plot.height}">`, `<title>${escapeXml(plot.title)}</title>`,
  `<desc>${escapeXml(plot.alt || "")}</desc>`,
  `<defs><clipPath id="frame"><rect x="${left}" y="${top}" width="${width}" height="${height}"/></clipPath></defs>`,
  `<rect width="${plot.width}" height="${plot.height}" fill="#ffffff"/>`];
  for (const item of plot.items) {
    if (item.colour === "field" && options.field === false) continue;
    const colour = colourOf(item.colour, methodColours);
    if (item.kind === "path" && item.points.length === 2) {
      parts.push(`<circle cx="${item.points[0]}" cy="${item.points[1]}" r="5" fill="${colour}"/>`);
    } else if (item.kind === "path" && item.points.length > 2) {
      const points = [];
      for (let i = 0; i + 1 < item.points.length; i += 2) points.push(`${item.points[i]},${item.points[i + 1]}`);
      const dash = (dashes[item.dash] || []).join(" ");
      parts.push(`<polyline points="${points.join(" ")}" fill="none" stroke="${colour}" stroke-width="${item.width}" ` +
        `stroke-linejoin="round"${dash ? ` stroke-dasharray="${dash}"` : ""}${item.clip ? ' clip-path="url(#frame)"' : ""}/>`);
    } else if (item.kind === "marker" && item.colour === "this-run") {
      parts.push(`<circle cx="${item.x}" cy="${item.y}" r="7" fill="none" stroke="${colour}" stroke-width="1.5"/>`);
    } else if (item.kind === "marker") {
      parts.push(`<circle cx="${item.x}" cy="${item.y}" r="3" fill="${colour}"/>`);
    } else if (item.kind === "text") {
      const anchor = { left: "start", center: "middle", right: "end" }[item.align] || "start";
      const baseline = { top: "hanging", middle: "central", bottom: "alphabetic" }[item.baseline] || "alphabetic";
      const font = item.font === "title" ? 'font-weight="bold" font-size="14"' : 'font-size="12"';
      // The module turns only the y axes' titles, a quarter turn either way.
      const turn = item.rotate ? ` transform="rotate(${item.rotate < 0 ? -90 : 90} ${item.x} ${item.y})"` : "";
      parts.push(`<text x="${item.x}" y="${item.y}" text-anchor="${anchor}" dominant-baseline="${baseline}" ` +
        `font-family="system-ui, sans-serif" ${font} fill="#222222"${turn}>${escapeXml(item.text)}</text>`);
    }
  }
  parts.push("</svg>");
  return parts.join("\n");
}
