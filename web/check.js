// The "Check my table" panel: a table pasted or chosen from a file is held
// against the exact run by the checker's WebAssembly module (slopes-check,
// built from the same C++ as the native command), here in the page: the
// table never leaves the browser. The verdict's text, the numbers of the
// difference plot and the lab's address are the module's; this file only
// hands it the bytes and draws what it wrote.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "./vendor/browser_wasi_shim/index.js";

// One colour a column, distinct from the axes' greys and from each other.
const columnColors = { t: "#2b8a3e", y0: "#1f5fbf", y1: "#d9480f" };

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

function textSink() {
  const parts = [];
  return { stream: new ConsoleStdout((bytes) => parts.push(bytes.slice())), text: () => new TextDecoder().decode(concat(parts)) };
}

function concat(parts) {
  const all = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

let compiled = null;
async function checker() {
  if (!compiled) {
    const response = await fetch("wasm/slopes-check.wasm");
    if (!response.ok) throw new Error(`cannot load wasm/slopes-check.wasm: HTTP ${response.status}`);
    compiled = WebAssembly.compile(await response.arrayBuffer());
  }
  return compiled;
}

// Runs the module as the command: `name` holds the bytes in its working
// directory; it writes its difference plot to plot.txt beside it.
async function check(name, bytes, options) {
  const stdout = textSink();
  const stderr = textSink();
  const directory = new PreopenDirectory(".", new Map([[name, new File(bytes)]]));
  const args = ["slopes-check", "--plot", "plot.txt", ...options, "--", name];
  const wasi = new WASI(args, [], [new OpenFile(new File([])), stdout.stream, stderr.stream, directory]);
  const instance = await WebAssembly.instantiate(await checker(), { wasi_snapshot_preview1: wasi.wasiImport });
  const status = wasi.start(instance);
  const plot = directory.dir.contents.get("plot.txt");
  return { status, out: stdout.text(), err: stderr.text(), plot: plot ? new TextDecoder().decode(plot.data) : "" };
}

// The plot file's points: "t dt dy0 dy1" a line after a comment.
function points(text) {
  return text
    .split("\n")
    .filter((line) => line !== "" && !line.startsWith("#"))
    .map((line) => line.split(" ").map(Number));
}

function drawDifference(container, text, unitsLabel) {
  container.replaceChildren();
  const rows = points(text);
  if (rows.length === 0) return;
  const canvas = element("canvas", { width: 560, height: 300, "aria-label": "difference against t", "data-check-plot": "" });
  container.append(canvas);
  const datasets = ["t", "y0", "y1"].map((column, i) => ({
    label: `${column}: the table's minus the run's`,
    data: rows.map((row) => ({ x: row[0], y: row[i + 1] })),
    borderColor: columnColors[column],
    backgroundColor: columnColors[column],
    borderWidth: 1.5,
    pointRadius: rows.length > 60 ? 0 : 2,
    showLine: true,
  }));
  new Chart(canvas, {
    type: "scatter",
    data: { datasets },
    options: {
      responsive: false,
      animation: false,
      devicePixelRatio: 1,
      plugins: { title: { display: true, text: "difference against t" } },
      scales: {
        x: { type: "linear", title: { display: true, text: "t" } },
        y: { type: "linear", title: { display: true, text: unitsLabel } },
      },
    },
  });
}

function panel(section, list) {
  section.append(
    element("h2", { id: "check-title" }, "Check my table"),
    element("p", { class: "about" }, "Paste a table of t, y0 and y1 (the console text, a \u201c1.txt\u201d, the " +
      "hexadecimal states, or rows of your own) or choose a file. It is held against the exact run it is " +
      "taken to be, here in your browser: nothing is sent anywhere."),
  );
  const input = element("textarea", { rows: 8, cols: 72, spellcheck: "false", "data-check-input": "",
    "aria-label": "table to check", placeholder: "0 10000 0\n0.010472 10000.000000 104.719755\n..." });
  const file = element("input", { type: "file", "data-check-file": "", "aria-label": "file to check" });
  const method = element("select", { "data-check-method": "", "aria-label": "method" });
  const model = element("select", { "data-check-model": "", "aria-label": "model" });
  for (const [select, entries] of [[method, list.methods], [model, list.models]]) {
    select.append(element("option", { value: "" }, "found from the rows"));
    for (const [id, about] of Object.entries(entries)) select.append(element("option", { value: id }, about.label));
  }
  const steps = element("input", { type: "text", size: 9, inputmode: "numeric", "data-check-steps": "",
    "aria-label": "steps", placeholder: "from the rows" });
  const button = element("button", { type: "button", "data-check-run": "" }, "Check");
  const controls = element("div", { class: "check-controls" });
  const labelled = (text, control) => {
    const label = element("label", {}, `${text} `);
    label.append(control);
    return label;
  };
  controls.append(file, labelled("method", method), labelled("model", model), labelled("steps", steps), button);
  const verdict = element("pre", { class: "check-verdict", "data-check-verdict": "", role: "status" });
  const plot = element("div", { class: "check-plot" });
  const lab = element("a", { "data-check-lab": "", hidden: "" }, "open this run in the lab");
  const labLine = element("p");
  labLine.append(lab);
  section.append(input, controls, verdict, plot, labLine);

  // The latest of the two is checked: typing drops a chosen file, and
  // choosing one empties the text.
  input.addEventListener("input", () => {
    file.value = "";
  });
  file.addEventListener("change", () => {
    input.value = "";
  });
  button.addEventListener("click", async () => {
    section.dataset.checkState = "running";
    verdict.textContent = "Checking\u2026";
    plot.replaceChildren();
    lab.hidden = true;
    try {
      const chosen = file.files && file.files[0];
      const name = chosen ? chosen.name : "pasted table";
      // Past the module's bound (it refuses more than 10 MB, by its own
      // message) a file is not read whole: a huge one chosen by mistake
      // would hold up the page.
      const bytes = chosen ? new Uint8Array(await chosen.slice(0, 16777216).arrayBuffer())
        : new TextEncoder().encode(input.value);
      const options = [];
      if (method.value) options.push("--method", method.value);
      if (model.value) options.push("--model", model.value);
      if (steps.value.trim() !== "") options.push("--steps", steps.value.trim());
      const result = await check(name, bytes, options);
      // A wrong command says so on standard error alone.
      verdict.textContent = result.out !== "" ? result.out : result.err.split("\n")[0];
      verdict.dataset.status = String(result.status);
      const address = result.out.split("\n").find((line) => line.startsWith("  lab: "));
      if (address) {
        lab.href = address.slice("  lab: ".length);
        lab.hidden = false;
      }
      const units = (result.plot.split("\n")[0].match(/ in (.*)$/) || [null, "units"])[1];
      if (result.status !== 2) drawDifference(plot, result.plot, units);
    } catch (error) {
      verdict.textContent = `The checker did not run: ${error.message || error}`;
      verdict.dataset.status = "failed";
    }
    section.dataset.checkState = "done";
  });
  return section;
}

// Fills the page's <section id="check">.
async function start() {
  const sheet = element("link", { rel: "stylesheet", href: "check.css" });
  document.head.append(sheet);
  const section = document.getElementById("check");
  try {
    const response = await fetch("programs.json");
    if (!response.ok) throw new Error(`cannot load programs.json: HTTP ${response.status}`);
    panel(section, await response.json());
  } catch (error) {
    section.append(element("p", { class: "failure" }, `The table checker could not start: ${error.message || error}`));
  }
  document.body.dataset.checkReady = "1";
}

start();
