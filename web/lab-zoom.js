// Zoom and pan on a plot of the lab. The module lays out every window
// (slopes-lab zoom, tools/lab/plot_window.hpp): this sends it the window
// it gave with the plot shown (hexadecimal floats, passed back untouched;
// "whole" for the view's own) and a move in the canvas' whole pixels, and
// draws the plot it answers with, ticks and labels its own. Nothing here
// turns a coordinate into a number anyone sees.
//   - a box drawn by pointer (mouse, pen or a finger): its two corners;
//   - the wheel, while the plot has focus: in or out about the pointer;
//   - the keyboard, while the plot has focus: + and − zoom, the arrow keys
//     pan, 0 (or Home) resets; and buttons for each.
// A move the module refuses (a box too small, a window too narrow for its
// labels) is said beside the plot, which stays as it was.

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

const keyMoves = { "+": "in", "=": "in", "-": "out", _: "out", ArrowLeft: "left", ArrowRight: "right",
  ArrowUp: "up", ArrowDown: "down" };
// Less than this many canvas pixels either way is a click, not a box.
const smallestBox = 3;

export class PlotZoom {
  // whole: the view's plot; draw(plot): its canvas; ask(window, move): the
  // module's answer, {plot} or {problem}; changed(plot): told of each plot
  // shown.
  constructor({ whole, draw, ask, changed }) {
    this.whole = whole;
    this.plot = whole;
    this.draw = draw;
    this.ask = ask;
    this.changed = changed;
    this.busy = false;
    const id = whole.id;
    this.area = element("div", { class: "lab-zoom-area", tabindex: "0", role: "group", "data-lab-zoom-area": id,
      "aria-label": `${whole.title}: drag a box to zoom in; with focus, + and − zoom, the arrow keys pan, 0 resets` });
    this.box = element("div", { class: "lab-zoom-box", hidden: "" });
    this.canvas = draw(whole);
    // The plot shown, for whoever checks it against the module.
    this.area.labPlot = whole;
    this.area.append(this.canvas, this.box);
    this.controls = element("p", { class: "lab-zoom" });
    // Each button's name begins with its visible words, for whoever
    // speaks to the page, and names its plot.
    const button = (move, words) => {
      const node = element("button", { type: "button", "data-lab-zoom": move, "data-lab-plot": id,
        "aria-label": `${words}: the plot "${whole.title}"` }, words);
      node.addEventListener("click", () => (move === "reset" ? this.reset() : this.move(move)));
      return node;
    };
    this.message = element("span", { class: "lab-error", role: "alert", id: `lab-error-zoom-${id}` });
    this.area.setAttribute("aria-describedby", this.message.id);
    this.controls.append(button("in", "zoom in (+)"), " ", button("out", "zoom out (−)"), " ",
      button("reset", "reset"), " ", this.message);
    this.listen();
  }

  listen() {
    const { area } = this;
    area.addEventListener("keydown", (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      if (event.key === "0" || event.key === "Home") {
        event.preventDefault();
        this.reset();
      } else if (keyMoves[event.key]) {
        event.preventDefault();
        this.move(keyMoves[event.key]);
      }
    });
    area.addEventListener("wheel", (event) => {
      if (document.activeElement !== area || event.deltaY === 0) return;
      event.preventDefault();
      const [x, y] = this.canvasPixel(event);
      this.move(`${event.deltaY < 0 ? "in" : "out"}:${x},${y}`);
    }, { passive: false });
    let start = null;
    area.addEventListener("pointerdown", (event) => {
      if (event.button !== 0 || event.target !== this.canvas) return;
      event.preventDefault();
      area.focus();
      // The box follows the pointer even outside the canvas (a pointer no
      // longer down cannot be captured).
      try {
        this.canvas.setPointerCapture(event.pointerId);
      } catch {
        // drawn without capture
      }
      start = { client: [event.clientX, event.clientY], pixel: this.canvasPixel(event) };
    });
    area.addEventListener("pointermove", (event) => {
      if (start === null) return;
      this.showBox(start.client, [event.clientX, event.clientY]);
    });
    const end = (event, drawn) => {
      if (start === null) return;
      const from = start.pixel;
      start = null;
      this.box.hidden = true;
      if (!drawn) return;
      const to = this.canvasPixel(event);
      if (Math.abs(to[0] - from[0]) < smallestBox || Math.abs(to[1] - from[1]) < smallestBox) return;
      this.move(`box:${from[0]},${from[1]},${to[0]},${to[1]}`);
    };
    area.addEventListener("pointerup", (event) => end(event, true));
    area.addEventListener("pointercancel", (event) => end(event, false));
  }

  // The pointer's place in the canvas' own pixels (the plot's width and
  // height, however large the canvas is shown), to the nearest whole one.
  canvasPixel(event) {
    const rect = this.canvas.getBoundingClientRect();
    const left = rect.left + this.canvas.clientLeft;
    const top = rect.top + this.canvas.clientTop;
    return [Math.round((event.clientX - left) * this.plot.width / this.canvas.clientWidth),
      Math.round((event.clientY - top) * this.plot.height / this.canvas.clientHeight)];
  }

  // The box being drawn, over the canvas, between two client points.
  showBox(a, b) {
    const rect = this.area.getBoundingClientRect();
    Object.assign(this.box.style, {
      left: `${Math.min(a[0], b[0]) - rect.left}px`, top: `${Math.min(a[1], b[1]) - rect.top}px`,
      width: `${Math.abs(b[0] - a[0])}px`, height: `${Math.abs(b[1] - a[1])}px` });
    this.box.hidden = false;
  }

  say(message) {
    this.message.textContent = message;
    if (message) this.message.setAttribute("data-lab-error", "zoom");
    else this.message.removeAttribute("data-lab-error");
  }

  show(plot) {
    this.plot = plot;
    this.area.labPlot = plot;
    const canvas = this.draw(plot);
    this.canvas.replaceWith(canvas);
    this.canvas = canvas;
    this.changed(plot);
  }

  // The plot drawn anew as it is (the direction field shown or hidden).
  redraw() {
    this.show(this.plot);
  }

  reset() {
    this.say("");
    if (this.plot !== this.whole) this.show(this.whole);
    document.body.dataset.labZoomReady = "1";
  }

  // The window a link gives, as the module checks it; a window it refuses
  // is said beside the plot, which shows the whole run.
  async open(window) {
    await this.move("none", window);
  }

  async move(move, from = this.plot.zoomed ? this.plot.window : "whole") {
    if (this.busy) return;
    this.busy = true;
    document.body.dataset.labZoomReady = "0";
    this.area.dataset.labMove = move;
    performance.mark("lab-zoom-asked");
    try {
      const answer = await this.ask(from, move);
      if (answer === null) return;
      if (answer.problem) {
        this.say(answer.problem.message);
      } else {
        this.say("");
        this.show(answer.plot);
        performance.mark("lab-zoom-drawn");
      }
    } catch (error) {
      if (String(error.message || error) !== "dropped") this.say(`The plot could not zoom: ${error.message || error}`);
    } finally {
      this.busy = false;
      document.body.dataset.labZoomReady = "1";
    }
  }
}
