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
// `options.field` false leaves out the direction field's marks.
export function drawPlot(plot, methodColours, options = {}) {
  const canvas = document.createElement("canvas");
  const scale = Math.max(1, Math.ceil(window.devicePixelRatio || 1));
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
