// The "Check my table" panel: a table pasted or chosen from a file is held
// against the exact run by the checker's WebAssembly module (slopes-check,
// built from the same C++ as the native command), here in the page: the
// table never leaves the browser. The verdict's text, the numbers of the
// difference plot and the lab's address are the module's; this file only
// hands it the bytes and draws what it wrote.
import { fileBytes, fileJson } from "./assets.js";
import { colourOf, drawPlot } from "./lab-plot.js";
import { plotSizeFor } from "./plot-size.js";
import { moduleProblem, runCommand } from "./wasi-run.js";

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// Each module compiled once, when first asked for.
const compiled = {};
function module(path) {
  if (!compiled[path]) compiled[path] = fileBytes(path).then((bytes) => WebAssembly.compile(bytes));
  return compiled[path];
}

// Runs the checker as the command: `name` holds the bytes in its working
// directory; it writes its difference against t to plot.txt beside it.
async function check(name, bytes, options) {
  const args = ["slopes-check", "--plot", "plot.txt", ...options, "--", name];
  const result = await runCommand(await module("wasm/slopes-check.wasm"), args, [[name, bytes]]);
  return { status: result.status, out: new TextDecoder().decode(result.stdout), err: result.stderr,
    plot: result.file("plot.txt") };
}

// The difference as the lab's module lays it out from the checker's file:
// every tick, label and the text alternative are the C++'s. Where it
// cannot be drawn, the plot's place says why; the verdict stands.
async function drawDifference(container, plotFile) {
  container.replaceChildren();
  const size = plotSizeFor(container);
  let result;
  try {
    result = await runCommand(await module("wasm/slopes-lab.wasm"),
      ["slopes-lab", "difference", "plot.txt", size.width, size.height], [["plot.txt", plotFile]]);
  } catch (error) {
    result = { status: "failed", stderr: moduleProblem(error) };
  }
  if (result.status !== 0) {
    container.append(element("p", { class: "failure" },
      `The difference cannot be drawn: ${result.stderr.split("\n")[0]}`));
    return;
  }
  const canvas = drawPlot(JSON.parse(new TextDecoder().decode(result.stdout)), {});
  canvas.dataset.checkPlot = "";
  const legend = element("p", { class: "lab-legend" });
  for (const [column, line] of [["t", "dotted"], ["y0", "solid"], ["y1", "solid"]]) {
    legend.append(element("span", { class: "swatch", style: `background: ${colourOf(`column-${column}`, {})}` }),
      ` ${column} (${line})  `);
  }
  container.append(canvas, legend);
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
  // For a teacher grading: the verdict names rows, columns and variants
  // but none of the exact run's digits.
  const noReference = element("input", { type: "checkbox", "data-check-no-reference": "" });
  const button = element("button", { type: "button", "data-check-run": "" }, "Check");
  const controls = element("div", { class: "check-controls" });
  const labelled = (text, control) => {
    const label = element("label", {}, `${text} `);
    label.append(control);
    return label;
  };
  controls.append(file, labelled("method", method), labelled("model", model), labelled("steps", steps),
    labelled("without the run's digits", noReference), button);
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
      // Past the module's bound (it refuses more than 64000000 bytes, by
      // its own message, so one byte more is enough to be refused) a file
      // is not read whole: a huge one chosen by mistake would hold up the
      // page.
      const bytes = chosen ? new Uint8Array(await chosen.slice(0, 64000001).arrayBuffer())
        : new TextEncoder().encode(input.value);
      const options = [];
      if (method.value) options.push("--method", method.value);
      if (model.value) options.push("--model", model.value);
      if (steps.value.trim() !== "") options.push("--steps", steps.value.trim());
      if (noReference.checked) options.push("--no-reference");
      const result = await check(name, bytes, options);
      // A wrong command says so on standard error alone.
      verdict.textContent = result.out !== "" ? result.out : result.err.split("\n")[0];
      verdict.dataset.status = String(result.status);
      const address = result.out.split("\n").find((line) => line.startsWith("  lab: "));
      if (address) {
        lab.href = address.slice("  lab: ".length);
        lab.hidden = false;
      }
      if (result.status !== 2 && result.plot) await drawDifference(plot, result.plot);
    } catch (error) {
      verdict.textContent = `The checker did not run: ${moduleProblem(error)}`;
      verdict.dataset.status = "failed";
    }
    section.dataset.checkState = "done";
  });
  return section;
}

// Fills the page's <section id="check">.
async function start() {
  const section = document.getElementById("check");
  try {
    panel(section, await fileJson("programs.json"));
  } catch (error) {
    section.append(element("p", { class: "failure" }, `The table checker could not start: ${error.message || error}`));
  }
  document.body.dataset.checkReady = "1";
}

start();
