// Draws a plot of the lab as the module laid it out: every coordinate, tick
// and label comes in the plot's JSON (tools/lab/plot.hpp), so this only
// turns colour keys into colours and items into strokes and text.
const dashes = { solid: [], dashed: [7, 4], dotted: [2, 3] };
const fonts = { title: "bold 13px system-ui, sans-serif", label: "11px system-ui, sans-serif" };
// The colours of what is not a method's; a method's come from the figures'
// colours (lab.json).
const fixedColours = { exact: "#7f7f7f", roundoff: "#000000", axis: "#555555", grid: "#e6e6e6", "this-run": "#000000" };

export function colourOf(key, methodColours) {
  return methodColours[key] || fixedColours[key] || "#000000";
}

function path(context, item, frame, methodColours) {
  const points = item.points;
  if (points.length < 2) return;
  context.save();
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
  if (points.length === 2) context.lineTo(points[0], points[1]);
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

// A canvas showing `plot`, its methods and frame in data attributes for
// whoever checks what it drew.
export function drawPlot(plot, methodColours) {
  const canvas = document.createElement("canvas");
  canvas.width = plot.width;
  canvas.height = plot.height;
  canvas.setAttribute("role", "img");
  canvas.setAttribute("aria-label", plot.title);
  canvas.dataset.labPlot = plot.id;
  canvas.dataset.labColours = plot.colours.join(",");
  canvas.dataset.labFrame = plot.frame.join(",");
  const context = canvas.getContext("2d");
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, plot.width, plot.height);
  for (const item of plot.items) {
    if (item.kind === "path") path(context, item, plot.frame, methodColours);
    else if (item.kind === "marker") marker(context, item, methodColours);
    else if (item.kind === "text") text(context, item);
  }
  return canvas;
}
