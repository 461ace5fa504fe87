// The lab: choose a model, methods and a step count, run them in the lab's
// WebAssembly module (in a worker, lab-worker.js), and show what it made:
// plots, tables, the convergence study, each run's "1.txt" to download,
// and a link that carries the SHA-256 of each. Every number and label
// comes from the module; this file places them and compares hashes.
//
// The address holds the experiment: #lab?model=...&methods=...&steps=...
// and, in a shared link, &sha=METHOD:HASH,... Opening such an address runs
// it and says whether this run gave the same bytes as the link.
import { fileBytes, fileJson, startWorker } from "./assets.js";
import { colourOf, drawPlot, plotSvg } from "./lab-plot.js";
import { PlotZoom } from "./lab-zoom.js";
import { plotSizeFor } from "./plot-size.js";
import { layOutTable } from "./table-text.js";

// The examples of "your own system" a teacher expects, each a link that
// runs it with every method.
const systemExamples = [
  { name: "the pendulum", system: "y0' = y1; y1' = -sin(y0)", start: "1,0", t0: "0", t1: "10", steps: "1000" },
  { name: "Van der Pol, μ = 1", system: "mu = 1; y0' = y1; y1' = mu*(1 - y0^2)*y1 - y0", start: "2,0", t0: "0",
    t1: "20", steps: "2000" },
  { name: "Lotka–Volterra", system: "a = 1.1; b = 0.4; c = 0.4; d = 0.1; y0' = a*y0 - b*y0*y1; y1' = d*y0*y1 - c*y1",
    start: "10,10", t0: "0", t1: "50", steps: "5000" },
  { name: "the logistic equation", system: "r = 1; K = 10; y0' = r*y0*(1 - y0/K)", start: "0.5,0", t0: "0", t1: "10",
    steps: "100" },
  { name: "the stiff model's system", system: "y0' = -50*y0; y1' = -y1", start: "1,1", t0: "0", t1: "1",
    steps: "30" },
];
// The step counts the preset offers for a typed system.
const systemCounts = ["10", "100", "1000", "10000", "100000"];

// The query of a typed system's fields: system=…&start=…&t0=…&t1=….
function systemQuery({ system, start, t0, t1 }) {
  return `system=${encodeURIComponent(system)}&start=${encodeURIComponent(start)}&t0=${encodeURIComponent(t0)}` +
    `&t1=${encodeURIComponent(t1)}`;
}

// The module's command that zooms a plot of the view.
function zoomCommand(view) {
  return view.model === "system" ? "system-zoom" : "zoom";
}

// Whether a query names a typed system rather than a built-in model.
function isSystemQuery(query) {
  return query.split("&").some((part) => part.startsWith("system="));
}

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// The worker and the requests in flight. A new experiment drops what the
// last one still has running: a worker busy with it is ended and replaced.
class LabWorker {
  constructor(module, references) {
    this.module = module;
    this.references = references;
    this.pending = new Map();
    this.next = 1;
    this.start();
  }

  start() {
    this.worker = startWorker("lab-worker.js");
    this.worker.onmessage = ({ data }) => this.receive(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      const where = location.protocol === "file:" ? " (opened from disk, this browser may refuse to start it: " +
        "serve the page, bash scripts/web)" : "";
      this.failAll(`the lab's worker failed: ${event.message || "it did not start"}${where}`);
    };
    this.worker.postMessage({ kind: "setup", module: this.module, references: this.references });
  }

  receive(data) {
    const request = this.pending.get(data.id);
    if (!request) return;
    if (data.progress) {
      request.onProgress?.(data.progress);
      return;
    }
    this.pending.delete(data.id);
    if (data.failure !== undefined) request.reject(new Error(data.failure));
    else request.resolve(data);
  }

  failAll(message) {
    for (const request of this.pending.values()) request.reject(new Error(message));
    this.pending.clear();
  }

  ask(kind, args, onProgress) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, kind, args });
    });
  }

  // Ends whatever is still running; its promises are rejected as dropped.
  drop() {
    if (this.pending.size === 0) return;
    this.worker.terminate();
    this.failAll("dropped");
    this.start();
  }
}

class Lab {
  constructor(root, worker, choices, colours) {
    this.root = root;
    this.worker = worker;
    this.choices = choices;
    this.colours = colours;
    this.generation = 0;
    // Where each field's problem is shown, by the field's name.
    this.errors = {};
    this.build();
  }

  build() {
    const { root, choices } = this;
    root.append(element("h2", { id: "lab-title" }, "Lab"));
    root.append(element("p", { class: "about" },
      "Choose a model, one or more methods and a step count, and run them: the same steppers and models as " +
      "the programs, compiled to WebAssembly, on the run driver's walk. Every number below comes from that " +
      "C++, the same bytes in every browser and natively. The address holds the experiment and, once the " +
      "runs are done, the SHA-256 of each run's \"1.txt\": opening it anywhere runs it again and says " +
      "whether the bytes are the same."));
    const form = element("form", { class: "lab-controls", "data-lab-form": "" });
    this.form = form;

    const modelLabel = element("label", {}, "Model ");
    this.model = element("select", { "data-lab-control": "model" });
    for (const model of choices.models) this.model.append(element("option", { value: model.id }, model.label));
    this.model.append(element("option", { value: "system" }, "your own system"));
    modelLabel.append(this.model);
    form.append(this.control(modelLabel, "model"));

    // Your own system: its equations, start and interval, read and run by
    // the module (slopes-lab system-view), and the examples as links.
    this.systemFields = element("fieldset", { class: "lab-system", "data-lab-system": "", hidden: "" });
    this.systemFields.append(element("legend", {}, "Your own system"));
    const textLabel = element("label", { class: "lab-system-text" },
      "Equations (y0' = …; y1' = …; parameters as k = 0.5; statements separated by ; or new lines) ");
    this.systemText = element("textarea", { rows: "3", cols: "50", spellcheck: "false", "data-lab-control": "system" });
    textLabel.append(this.systemText);
    this.systemFields.append(this.control(textLabel, "system"));
    const number = (name, label, size) => {
      const wrapper = element("label", {}, `${label} `);
      const input = element("input", { type: "text", size, "data-lab-control": name });
      wrapper.append(input);
      this.systemFields.append(this.control(wrapper, name));
      return input;
    };
    this.systemStart = number("start", "start y0,y1", "14");
    this.systemT0 = number("t0", "from t0", "8");
    this.systemT1 = number("t1", "to t1", "8");
    // The examples stay in sight whatever is chosen: one click runs each.
    const examples = element("p", { class: "lab-examples" }, "Your own system, or one of these: ");
    systemExamples.forEach((example, i) => {
      const query = `${systemQuery(example)}&methods=${choices.methods.map((m) => m.id).join(",")}` +
        `&steps=${example.steps}`;
      examples.append(element("a", { href: `#lab?${query}`, "data-lab-example": String(i) }, example.name),
        i + 1 < systemExamples.length ? " · " : "");
    });
    form.append(this.systemFields, examples);

    const methods = element("fieldset", { "data-lab-control": "methods" });
    methods.append(element("legend", {}, "Methods"));
    this.methodBoxes = choices.methods.map((method) => {
      const box = element("input", { type: "checkbox", value: method.id, checked: "" });
      const label = element("label", { title: method.about });
      label.append(box, element("span", { class: "swatch", style: `background: ${colourOf(method.id, this.colours)}` }),
        ` ${method.label}`);
      methods.append(label);
      return box;
    });
    form.append(this.control(methods, "methods"));

    const stepsLabel = element("label", {}, "Steps ");
    this.preset = element("select", { "data-lab-control": "preset", "aria-label": "step count offered" });
    this.steps = element("input", { type: "text", inputmode: "numeric", size: "8", "data-lab-control": "steps",
      "aria-label": `step count, 1 to ${choices.most}` });
    stepsLabel.append(this.preset, " or type ", this.steps);
    form.append(this.control(stepsLabel, "steps"));
    // The counts offered on a slider that runs as it moves: by pointer or
    // by the arrow keys, each position the model's own count times 2^k.
    const sliderLabel = element("label", { class: "lab-slider" }, "Slide the count ");
    this.slider = element("input", { type: "range", min: "0", step: "1", "data-lab-slider": "",
      "aria-label": "step count: the model's own times 2^k" });
    sliderLabel.append(this.slider);
    form.append(sliderLabel);

    const run = element("button", { type: "submit", "data-lab-run": "" }, "Run");
    form.append(run);
    root.append(form);

    const linkRow = element("div", { class: "lab-link" });
    this.link = element("input", { type: "text", readonly: "", size: "60", "data-lab-link": "",
      "aria-label": "link to this experiment" });
    const copy = element("button", { type: "button", "data-lab-copy": "" }, "copy link");
    this.copied = element("span", { class: "lab-note", role: "status" });
    linkRow.append(element("span", {}, "Link: "), this.link, copy, this.copied);
    root.append(this.control(linkRow, "link"));
    this.errors.sha = this.errors.link;

    this.status = element("p", { class: "lab-status", role: "status" });
    this.results = element("div", { class: "lab-results" });
    root.append(this.status, this.results);

    this.model.addEventListener("change", () => {
      this.showCounts(this.model.value);
      // A first look at your own system starts from the first example.
      if (this.model.value === "system" && this.systemText.value.trim() === "") {
        const [first] = systemExamples;
        this.systemText.value = first.system;
        this.systemStart.value = first.start;
        this.systemT0.value = first.t0;
        this.systemT1.value = first.t1;
      }
    });
    this.preset.addEventListener("change", () => {
      if (this.preset.value !== "") this.steps.value = this.preset.value;
    });
    this.steps.addEventListener("input", () => this.matchPreset());
    this.slider.addEventListener("input", () => {
      const count = this.sliderCounts[Number(this.slider.value)];
      if (count === undefined) return;
      this.steps.value = count;
      this.matchPreset();
      performance.mark("lab-click");
      this.run(this.controlsQuery(), "controls");
    });
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      performance.mark("lab-click");
      this.run(this.controlsQuery(), "controls");
    });
    copy.addEventListener("click", () => this.copyLink());
    window.addEventListener("hashchange", () => {
      const query = linkQuery();
      if (query !== null && query !== this.shownAddress) this.run(query, "link");
    });
  }

  // A control with the place beside it where a problem with it is shown.
  control(node, field) {
    const wrapper = element("div", { class: "lab-control" });
    const error = element("span", { class: "lab-error", role: "alert", id: `lab-error-${field}` });
    this.errors[field] = error;
    // A screen reader says the message with the control it is about.
    const described = node.matches("input, select, textarea, fieldset") ? [node]
      : Array.from(node.querySelectorAll("input, select, textarea"));
    for (const control of described) control.setAttribute("aria-describedby", error.id);
    wrapper.append(node, error);
    return wrapper;
  }

  showCounts(modelId, steps) {
    const typed = modelId === "system";
    this.systemFields.hidden = !typed;
    const model = typed
      ? { steps: "1000", counts: systemCounts.map((count) => ({ steps: count, label: count })) }
      : this.choices.models.find((m) => m.id === modelId);
    this.preset.replaceChildren(...model.counts.map((count) => element("option", { value: count.steps }, count.label)),
      element("option", { value: "" }, "another count:"));
    this.sliderCounts = model.counts.map((count) => count.steps);
    this.slider.max = String(this.sliderCounts.length - 1);
    this.steps.value = steps === undefined ? model.steps : steps;
    this.matchPreset();
  }

  // The slider at the count shown where it is one of those offered; a
  // typed count elsewhere stays as typed, the slider at the nearest below.
  matchSlider() {
    const typed = Number(this.steps.value);
    let at = 0;
    this.sliderCounts.forEach((count, i) => { if (Number(count) <= typed) at = i; });
    this.slider.value = String(at);
  }

  matchPreset() {
    const offered = Array.from(this.preset.options).some((option) => option.value === this.steps.value);
    this.preset.value = offered ? this.steps.value : "";
    this.matchSlider();
  }

  controlsQuery() {
    const methods = this.methodBoxes.filter((box) => box.checked).map((box) => box.value);
    if (this.model.value === "system") {
      return `${systemQuery({ system: this.systemText.value, start: this.systemStart.value, t0: this.systemT0.value,
        t1: this.systemT1.value })}&methods=${methods.join(",")}&steps=${encodeURIComponent(this.steps.value)}`;
    }
    return `model=${encodeURIComponent(this.model.value)}&methods=${methods.join(",")}` +
      `&steps=${encodeURIComponent(this.steps.value)}`;
  }

  // The controls as the view says the experiment is.
  setControls(view) {
    this.model.value = view.model;
    this.showCounts(view.model, view.steps);
    if (view.model === "system") {
      this.systemText.value = view.system;
      this.systemStart.value = view.start;
      this.systemT0.value = view.t0;
      this.systemT1.value = view.t1;
    }
    const chosen = view.runs.map((run) => run.method);
    for (const box of this.methodBoxes) box.checked = chosen.includes(box.value);
  }

  clearErrors() {
    for (const error of Object.values(this.errors)) {
      error.textContent = "";
      error.removeAttribute("data-lab-error");
    }
  }

  showProblem(field, message) {
    const error = this.errors[field] || this.errors.link;
    error.textContent = message;
    error.setAttribute("data-lab-error", field);
  }

  async copyLink() {
    this.link.select();
    try {
      await navigator.clipboard.writeText(this.link.value);
      this.copied.textContent = "copied";
    } catch {
      this.copied.textContent = document.execCommand("copy") ? "copied" : "select the link and copy it";
    }
  }

  // Runs the experiment `query` names. `from`: "controls", "link" or
  // "first" (the page's first experiment).
  async run(address, from) {
    const generation = ++this.generation;
    document.body.dataset.labReady = "0";
    this.worker.drop();
    this.clearErrors();
    // The step view's part of an address is the page's; the module reads
    // the experiment's query alone.
    const { query: experiment, zooms } = splitZoom(address);
    const { query, step } = splitStepView(experiment);
    this.stepPart = "";
    this.baseAddress = undefined;
    this.zoomParts = {};
    this.zooms = {};
    const shownLink = this.link.value;
    this.link.value = "";
    this.status.textContent = "Running…";
    const current = () => generation === this.generation;
    let view;
    // The module lays the plots out for this size and draws no more points
    // than the frame is wide.
    const plotSize = plotSizeFor(this.root);
    try {
      ({ json: view } = await this.worker.ask("json",
        [isSystemQuery(query) ? "system-view" : "view", query, plotSize.width, plotSize.height]));
    } catch (error) {
      if (current()) this.fail(error);
      return;
    }
    if (!current()) return;
    if (view.problem) {
      // A bad control leaves the address, the link and the results of the
      // experiment before it together; a bad address names no results.
      if (from === "controls" && shownLink !== "" && this.results.childElementCount > 0) {
        this.link.value = shownLink;
        this.status.textContent = "Nothing ran: see the message beside the control. " +
          "The results below are still those of the link above.";
      } else {
        this.results.replaceChildren();
        this.status.textContent = "Nothing ran: see the message beside the control.";
      }
      this.showProblem(view.problem.field, view.problem.message);
      document.body.dataset.labReady = "1";
      return;
    }
    // For whoever checks the page against the native tool.
    this.root.labView = view;
    const linkHashes = Object.fromEntries(view.sha.map(({ method, sha256 }) => [method, sha256]));
    this.setControls(view);
    const runs = this.show(view, linkHashes);
    performance.mark("lab-plots-drawn");
    this.status.textContent = "Writing each run's 1.txt…";
    if (from !== "link" || Object.keys(linkHashes).length === 0) this.setAddress(view.query);
    else this.baseAddress = query;
    // The windows the address gives its plots, each checked by the module.
    for (const [id, window] of Object.entries(zooms)) {
      if (this.zooms[id]) {
        await this.zooms[id].open(window);
      } else {
        const { json } = await this.worker.ask("json", [zoomCommand(view), view.query, id, window, "none",
          plotSize.width, plotSize.height]).catch(() => ({ json: {} }));
        if (json.problem) this.showProblem("link", json.problem.message);
      }
      if (!current()) return;
    }
    const hashes = {};
    // Asked for at once: the worker writes the next run while the browser
    // hashes the one before.
    try {
      const found = await Promise.all(runs.map((run) => this.download(view, run, linkHashes[run.method], current)));
      if (!current()) return;
      runs.forEach((run, i) => { hashes[run.method] = found[i]; });
    } catch (error) {
      if (current()) {
        this.worker.drop();
        this.fail(error);
      }
      return;
    }
    const link = `${view.query}&sha=${runs.map((run) => `${run.method}:${hashes[run.method]}`).join(",")}`;
    this.link.value = `${location.href.split("#")[0]}#lab?${link}`;
    if (from !== "link" || Object.keys(linkHashes).length === 0) this.setAddress(link);
    this.status.textContent = "Done: every run is drawn, tabulated and ready to download.";
    performance.mark("lab-downloads-ready");
    if (step !== null && current()) await this.openStep(step.n);
    document.body.dataset.labReady = "1";
  }

  setAddress(query) {
    this.baseAddress = query;
    const zoomPart = Object.entries(this.zoomParts || {}).map(([id, window]) => `&zoom-${id}=${window}`).join("");
    this.shownAddress = `${query}${zoomPart}${this.stepPart}`;
    history.replaceState(null, "", `#lab?${this.shownAddress}`);
  }

  // The step view: step n of each run, slope by slope, from the module
  // (slopes-lab stages), with first / previous / next / last, a typed n
  // and the arrow keys; its place in the address is &view=step&n=N.
  stepView() {
    if (this.stepSection && this.stepSection.isConnected) return this.stepSection;
    const section = element("section", { class: "lab-step", "data-lab-step-view": "" });
    section.append(element("h3", {}, "One step, slope by slope"),
      element("p", {}, "Each slope the method takes, drawn from the state where it is taken as far as a whole " +
        "step h along it would lead; the step itself dashed, its end ringed; the programs' digits and, to the " +
        "bit, hexadecimal."));
    const nav = element("div", { class: "lab-step-nav" });
    const label = element("label", {}, "Step n ");
    this.stepInput = element("input", { type: "text", inputmode: "numeric", size: "8", "data-lab-control": "n",
      "aria-label": "the step shown, from 0" });
    label.append(this.stepInput);
    const go = (which) => {
      const last = Number(this.stepSteps) - 1;
      const now = Number(this.stepInput.value);
      const target = { first: 0, previous: Math.max(0, now - 1), next: Math.min(last, now + 1), last }[which];
      this.openStep(String(target));
    };
    const buttons = ["first", "previous", "next", "last"].map((which) => {
      const button = element("button", { type: "button", "data-lab-step-go": which }, which);
      button.addEventListener("click", () => go(which));
      return button;
    });
    const show = element("button", { type: "button", "data-lab-step-go": "typed" }, "show");
    show.addEventListener("click", () => this.openStep(this.stepInput.value.trim()));
    nav.append(this.control(label, "n"), ...buttons, show);
    section.addEventListener("keydown", (event) => {
      if (event.target === this.stepInput) return;
      if (event.key === "ArrowLeft") go("previous");
      else if (event.key === "ArrowRight") go("next");
    });
    this.stepPanels = element("div", { class: "lab-step-panels" });
    section.append(nav, this.stepPanels);
    this.results.append(section);
    this.stepSection = section;
    return section;
  }

  async openStep(n) {
    performance.mark("lab-step-asked");
    document.body.dataset.labStepReady = "0";
    this.stepView();
    if (this.errors.n) {
      this.errors.n.textContent = "";
      this.errors.n.removeAttribute("data-lab-error");
    }
    const plotSize = plotSizeFor(this.root);
    let json;
    try {
      const command = this.root.labView.model === "system" ? "system-stages" : "stages";
      ({ json } = await this.worker.ask("json", [command, this.root.labView.query, n, plotSize.width,
        plotSize.height]));
    } catch (error) {
      this.showProblem("n", `The step could not be shown: ${error.message || error}`);
      document.body.dataset.labStepReady = "1";
      return;
    }
    if (json.problem) {
      this.showProblem(json.problem.field, json.problem.message);
      document.body.dataset.labStepReady = "1";
      return;
    }
    this.stepSteps = json.steps;
    this.stepInput.value = json.n;
    const panels = json.methods.map((run) => {
      const panel = element("div", { class: "lab-step-panel", "data-lab-step-of": run.method });
      panel.append(element("h4", {}, `${run.label}: step ${json.n}, from t = ${run.start.t} at ${run.start.y}`));
      const table = element("table", { class: "lab-stages" });
      table.append(element("caption", {}, `${run.label}: each slope of step ${json.n} and where it is taken`));
      const head = table.createTHead().insertRow();
      const weights = run.weights ? run.weights.split(", ") : [];
      for (const title of ["stage", "weight", "t", "at (y0, y1)", "slope (y0′, y1′)", "in hexadecimal"]) {
        head.append(element("th", { scope: "col" }, title));
      }
      const body = table.createTBody();
      run.stages.forEach((stage, i) => {
        const row = element("tr", { "data-lab-stage": "", "data-lab-method": run.method,
          "data-lab-stage-index": String(i + 1), "data-lab-point": stage.point_hex, "data-lab-slope": stage.slope_hex });
        row.append(element("th", { scope: "row" }, `k${i + 1}`), element("td", {}, weights[i] || ""),
          element("td", {}, stage.t),
          element("td", {}, stage.point), element("td", {}, stage.slope),
          element("td", { class: "lab-hex" }, `t ${stage.t_hex}; at ${stage.point_hex}; slope ${stage.slope_hex}`));
        body.append(row);
      });
      panel.append(table,
        element("p", { "data-lab-next": "", "data-lab-method": run.method, "data-lab-state": run.next_hex },
          `the step's own slope, (yₙ₊₁ − yₙ)/h: ${run.combined}; it ends at t = ${run.next.t}, ${run.next.y} ` +
          `(${run.next_hex})` +
          (run.exact ? `; the exact state there: ${run.exact}` : "")),
        drawPlot(run.plot, this.colours));
      return panel;
    });
    this.stepPanels.replaceChildren(...panels);
    this.stepPart = `&view=step&n=${json.n}`;
    if (this.baseAddress !== undefined) this.setAddress(this.baseAddress);
    performance.mark("lab-step-drawn");
    document.body.dataset.labStepReady = "1";
  }

  fail(error) {
    this.results.replaceChildren();
    this.status.textContent = "";
    this.showProblem("link", `The lab could not run: ${error.message || error}`);
    document.body.dataset.labReady = "1";
  }

  // Everything of the view but the downloads; returns, per run, where its
  // download and verdict go.
  show(view, linkHashes) {
    const results = element("div");
    results.append(element("p", { "data-lab-about": "" }, view.about),
      element("p", { "data-lab-step": "" }, view.step),
      element("p", { "data-lab-truth-plain": "" }, view.truth_plain));
    // The detail behind the plain sentence, for whoever asks.
    const known = element("details", { class: "lab-known" });
    known.append(element("summary", {}, "how is this known?"),
      element("p", { "data-lab-truth": "" }, `Errors against ${view.truth}`));
    results.append(known);
    const legend = element("p", { class: "lab-legend" });
    for (const run of view.runs) {
      legend.append(element("span", { class: "swatch", style: `background: ${colourOf(run.method, this.colours)}` }),
        ` ${run.label}  `);
    }
    if (view.convergence && view.model === "system") {
      // A typed system's reference is drawn in no plot but the errors'.
      legend.append("in the convergence plots, dashed: each method's order, dotted: round-off, ringed: this run");
    } else if (view.convergence) {
      legend.append(element("span", { class: "swatch dashed" }),
        " the truth (dashed); in the convergence plots, dashed: each method's order, dotted: round-off, " +
        "ringed: this run");
    }
    results.append(legend);
    // The direction field behind the phase plane, shown or hidden; hiding
    // it redraws that plot from the same items, without the field's.
    const fieldBox = element("input", { type: "checkbox", "data-lab-field": "" });
    fieldBox.checked = this.showField !== false;
    const fieldLabel = element("label", { class: "lab-field" });
    fieldLabel.append(fieldBox, " direction field in the phase plane (the slopes (y0′, y1′) of the model)");
    const plots = element("div", { class: "lab-plots" });
    const draw = (plot) => drawPlot(plot, this.colours, { field: fieldBox.checked });
    // A figure saved from now on shows the plot as it is now.
    const unready = (node) => {
      for (const link of node.querySelectorAll("a[data-lab-export]")) {
        link.dataset.ready = "0";
        link.href = "#";
      }
    };
    // Each plot as shown, and how to draw it anew: a plot that zooms
    // (lab-zoom.js) shows the window it was last moved to.
    const figures = view.plots.map((whole) => {
      const figure = element("figure", { class: "lab-figure" });
      const shown = { plot: whole };
      if (whole.window) {
        const generation = this.generation;
        const zoom = new PlotZoom({ whole, draw,
          ask: async (window, move) => {
            const size = [String(whole.width), String(whole.height)];
            const { json } = await this.worker.ask("json", [zoomCommand(view), view.query, whole.id, window, move,
              ...size]);
            return generation === this.generation ? json : null;
          },
          changed: (plot) => {
            shown.plot = plot;
            unready(figure);
            // The address holds each zoomed plot's window.
            if (plot.zoomed) this.zoomParts[whole.id] = plot.window;
            else delete this.zoomParts[whole.id];
            if (this.baseAddress !== undefined) this.setAddress(this.baseAddress);
          } });
        this.zooms[whole.id] = zoom;
        shown.redraw = () => zoom.redraw();
        figure.append(zoom.area, zoom.controls);
      } else {
        let canvas = draw(whole);
        shown.redraw = () => {
          const redrawn = draw(whole);
          canvas.replaceWith(redrawn);
          canvas = redrawn;
        };
        figure.append(canvas);
      }
      figure.append(this.exportLinks(view, whole, () => shown.plot, () => fieldBox.checked));
      plots.append(figure);
      return shown;
    });
    fieldBox.addEventListener("change", () => {
      performance.mark("lab-field-asked");
      this.showField = fieldBox.checked;
      unready(plots);
      for (const shown of figures) {
        if (shown.plot.items.some((item) => item.colour === "field")) shown.redraw();
      }
      performance.mark("lab-field-drawn");
    });
    const zoomHint = element("p", { class: "lab-note lab-zoom-hint" },
      "The phase plane and y0, y1 against t zoom: drag a box over one; or click it and press + or −, the arrow " +
      "keys to pan, 0 to reset; or use the buttons under it.");
    results.append(fieldLabel, zoomHint, plots);
    const stepOpen = element("button", { type: "button", "data-lab-step-open": "" },
      "step through the runs, slope by slope");
    stepOpen.addEventListener("click", () => this.openStep("0"));
    results.append(element("p", {}, stepOpen));
    const runs = [];
    for (const run of view.runs) {
      const section = element("section", { class: "lab-run", "data-lab-run-of": run.method });
      section.append(element("h3", {}, run.heading));
      const box = element("div", { class: "table-box", tabindex: "0", role: "region",
        "aria-label": `${run.label}: its table` });
      const table = element("pre", { "data-lab-table": run.method });
      layOutTable(table, run.table, 0, view.model === "system"
        ? `${run.label}: the states nearest t0 and each tenth of the interval to t1` +
          (view.convergence ? ", with errors against the lab's own reference" : "")
        : `${run.label}: the states nearest the program's console times, with errors`);
      box.append(table);
      section.append(box);
      const place = element("p", { class: "lab-download" });
      const progress = element("progress", { "aria-label": `writing ${run.label}'s 1.txt` });
      const note = element("span", { class: "lab-note" });
      place.append(progress, note);
      section.append(place);
      const verdict = element("p", { class: "lab-verdict" });
      if (linkHashes[run.method]) section.append(verdict);
      results.append(section);
      runs.push({ ...run, place, progress, note, verdict });
    }
    if (view.convergence) {
      results.append(element("h3", {}, "Convergence: the error at the end as h halves"));
      const box = element("div", { class: "table-box", tabindex: "0", role: "region",
        "aria-label": "the convergence table" });
      box.append(element("pre", { "data-lab-convergence": "" }, view.convergence));
      results.append(box);
    }
    if (view.stability) {
      results.append(element("h3", {}, "Stability: where each method keeps a step from growing"),
        element("p", { "data-lab-stability-about": "" }, view.stability.about));
      const list = element("ul", { class: "lab-stability" });
      for (const verdict of view.stability.verdicts) {
        const run = view.runs.find((r) => r.method === verdict.method);
        const item = element("li");
        item.append(element("span", { class: "swatch", style: `background: ${colourOf(verdict.method, this.colours)}` }),
          ` ${run ? run.label : verdict.method}: `,
          element("span", { "data-lab-stability": "", "data-lab-method": verdict.method, "data-lab-z": verdict.z },
            verdict.text));
        list.append(item);
      }
      results.append(list);
    }
    this.results.replaceChildren(results);
    return runs;
  }

  // "PNG · SVG" under a plot: the PNG at twice the plot's pixels (for a
  // slide or a projector), the SVG item for item; each made when it is
  // first asked for, and named after the experiment and the plot.
  // `shown()`: the plot as it is shown now, zoomed or not.
  exportLinks(view, plot, shown, field) {
    const links = element("p", { class: "lab-export" });
    const name = `${view.model}-${view.steps}-${plot.id}`;
    const make = {
      png: () => new Promise((resolve) => {
        drawPlot(shown(), this.colours, { field: field(), scale: 2 }).toBlob(resolve, "image/png");
      }),
      svg: async () => new Blob([plotSvg(shown(), this.colours, { field: field() })], { type: "image/svg+xml" }),
    };
    for (const kind of ["png", "svg"]) {
      const link = element("a", { href: "#", download: `${name}.${kind}`, "data-lab-export": kind,
        "data-lab-plot": plot.id, "aria-label": `save the plot "${plot.title}" as ${kind.toUpperCase()}` },
      kind.toUpperCase());
      madeOnApproach(link, make[kind]);
      links.append(link, kind === "png" ? " · " : "");
    }
    return links;
  }

  async download(view, run, linkHash, current) {
    const args = view.model === "system" ? ["system-trajectory", run.method, view.query, "--progress"]
      : ["trajectory", run.method, view.model, view.steps, "--progress"];
    const { bytes, sha256 } = await this.worker.ask("trajectory", args, (progress) => {
        if (!current()) return;
        if (progress.value === null) {
          run.progress.removeAttribute("value");
        } else {
          run.progress.max = progress.max;
          run.progress.value = progress.value;
        }
        run.note.textContent = ` ${progress.text}`;
      });
    if (!current()) return sha256;
    // The Blob, a copy of the bytes into the browser's own store that costs
    // about as much as writing them, is made when the link is approached.
    const link = element("a", { href: "#", download: run.download,
      "data-lab-method": run.method, "data-lab-model": view.model, "data-lab-steps": view.steps },
    `download ${run.download}`);
    madeOnApproach(link, () => new Blob([bytes], { type: "text/plain" }));
    run.place.replaceChildren(link, element("span", { class: "lab-note" }, ` SHA-256 ${sha256}`));
    if (linkHash) {
      const same = linkHash === sha256;
      const words = same ? "yes" : `no: the link says ${linkHash}, this run gave ${sha256}`;
      run.verdict.replaceChildren("same bytes as the link: ",
        element("span", { class: same ? "same" : "differs", "data-lab-verdict": "", "data-lab-method": run.method },
          words));
    }
    return sha256;
  }
}

// A link whose Blob `make()` gives is made as a pointer or the keyboard
// reaches it, so that the click finds it ready; a click that comes first
// waits for it. Until then the link's address is "#" and data-ready is
// unset; "1" once it holds the Blob.
function madeOnApproach(link, make) {
  const prepare = async () => {
    if (link.dataset.ready === "1" || link.dataset.ready === "making") return;
    link.dataset.ready = "making";
    const url = URL.createObjectURL(await make());
    if (link.dataset.ready !== "making") return URL.revokeObjectURL(url);
    link.href = url;
    link.dataset.ready = "1";
  };
  for (const event of ["pointerenter", "focus", "touchstart"]) link.addEventListener(event, prepare);
  link.addEventListener("click", async (event) => {
    if (link.dataset.ready === "1") return;
    event.preventDefault();
    await prepare();
    while (link.dataset.ready === "making") await new Promise((resolve) => { setTimeout(resolve, 20); });
    if (link.dataset.ready === "1") link.click();
  });
}

// An address without its zoomed plots' windows, and those windows by
// plot: "model=…&zoom-phase=0x1p+0,…" gives {phase: "0x1p+0,…"}.
function splitZoom(address) {
  const zooms = {};
  const rest = address.split("&").filter((part) => {
    const zoom = /^zoom-([^=]*)=(.*)$/.exec(part);
    if (zoom) zooms[decodeURIComponent(zoom[1])] = decodeURIComponent(zoom[2]);
    return zoom === null;
  });
  return { query: rest.join("&"), zooms };
}

// The experiment in the address, or null where it holds none.
// An address's query without its step view, and the step view it asks
// for ({n} or null): "model=…&steps=12&view=step&n=3".
function splitStepView(address) {
  const parts = address.split("&");
  const opened = parts.includes("view=step");
  const n = parts.find((part) => part.startsWith("n="));
  const query = parts.filter((part) => part !== "view=step" && !part.startsWith("n=")).join("&");
  return { query, step: opened ? { n: n === undefined ? "0" : decodeURIComponent(n.slice(2)) } : null };
}

function linkQuery() {
  return location.hash.startsWith("#lab?") ? location.hash.slice("#lab?".length) : null;
}

async function main() {
  const root = document.getElementById("lab");
  if (!root) return;
  try {
    if (typeof WebAssembly !== "object") {
      throw new Error("this browser runs no WebAssembly (it is missing or turned off here), and the lab is " +
        "WebAssembly");
    }
    const [module, about] = await Promise.all([
      fileBytes("wasm/slopes-lab.wasm").then((bytes) => WebAssembly.compile(bytes)),
      fileJson("lab/lab.json"),
    ]);
    const references = await Promise.all(about.references.map(async (name) =>
      [name, await fileBytes(`lab/${name}`)]));
    const worker = new LabWorker(module, references);
    const { json: choices } = await worker.ask("json", ["choices"]);
    const lab = new Lab(root, worker, choices, about.colours);
    const query = linkQuery();
    lab.showCounts(choices.models[0].id);
    await lab.run(query === null ? choices.first : query, query === null ? "first" : "link");
  } catch (error) {
    // Opened from disk, a browser may refuse what a served page may do.
    const where = location.protocol === "file:"
      ? " (this page was opened from disk, and this browser may refuse some of it there: serve it, " +
        "bash scripts/web, or try another browser)"
      : "";
    root.append(element("p", { class: "failure", "data-lab-error": "page" },
      `The lab could not start: ${error.message || error}${where}`));
    document.body.dataset.labReady = "1";
  }
}

main();
