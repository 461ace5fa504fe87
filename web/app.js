// Runs the programs' WASI modules in the page and shows, for each, its
// console table and "1.txt" byte for byte, their SHA-256 beside those of the
// kept outputs, and plots of its rows. Everything is loaded from this
// folder: the modules from wasm/, the WASI layer and Chart.js from vendor/.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "./vendor/browser_wasi_shim/index.js";

// What the page says of each method and model, and how it plots a model's
// rows; the list of programs itself, with each one's method and model, is
// the runs tool's (programs.json). A method or model not described here is
// named by its label and plotted as y0 and y1 against t. The numbers of a
// plan (start, steps, step) are read from the program's own rows, so that
// the page cannot tell another story.
const methodAbout = {
  euler: "one slope per step, taken at its start",
  "modified-euler": "an Euler predictor and a corrector with the mean of two slopes",
  "runge-kutta": "four slopes per step",
};
const models = {
  rotation: { about: "the rotation y0' = −y1, y1' = y0", schedule: rotationSchedule, plots: rotationPlots },
  "cubic-oscillator": {
    about: "the damped cubic oscillator y0' = y1, y1' = −(0.15·y1 + 2·y0 + 0.2·y0³)/0.01",
    schedule: (data) => `From (${data[0][1]}, ${data[0][2]}), ${data.length - 1} steps of ${data[1][0]}.`,
    plots: oscillatorPlots,
  },
};
const anyModel = { schedule: (data) => `${data.length - 1} steps.`, plots: oscillatorPlots };

function describe(program, list) {
  const method = list.methods[program.method];
  const model = list.models[program.model];
  const how = methodAbout[program.method] ? `, ${methodAbout[program.method]}` : "";
  const about = `${method.label[0].toUpperCase()}${method.label.slice(1)}${how}: ` +
    `${(models[program.model] || {}).about || model.label}.`;
  return { name: program.name, about, kept: program.kept, ...anyModel, ...(models[program.model] || {}) };
}

// The rotation keeps the start's distance from the origin: its exact
// solution is the circle through the start.
function radiusOf(data) {
  return Math.hypot(data[0][1], data[0][2]);
}

function rotationSchedule(data) {
  return `From (${data[0][1]}, ${data[0][2]}), ${data.length - 1} steps to t = ${data[data.length - 1][0]}; ` +
    `the exact solution is the circle of radius ${radiusOf(data)}.`;
}

// Distinct from each other and from the axes' greys: the browser test finds
// each line by its colour.
const colors = { first: "#1f5fbf", second: "#d9480f", exact: "#8e44ad" };

// A sink for a standard stream that keeps every byte, in order.
function byteSink() {
  const parts = [];
  const stream = new ConsoleStdout((bytes) => parts.push(bytes.slice()));
  return { stream, bytes: () => concat(parts) };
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

// Runs a module as a program in an empty working directory; its standard
// streams and "1.txt" come back as bytes.
async function run(name) {
  const response = await fetch(`wasm/${name}.wasm`);
  if (!response.ok) throw new Error(`cannot load wasm/${name}.wasm: HTTP ${response.status}`);
  const module = await WebAssembly.compile(await response.arrayBuffer());
  const stdout = byteSink();
  const stderr = byteSink();
  const directory = new PreopenDirectory(".", new Map());
  const wasi = new WASI([name], [], [new OpenFile(new File([])), stdout.stream, stderr.stream, directory]);
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
  const status = wasi.start(instance);
  const file = directory.dir.contents.get("1.txt");
  return { status, console: stdout.bytes(), errors: stderr.bytes(), file: file ? file.data : null };
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// The rows of "1.txt": t, y0, y1 a line.
function rows(bytes) {
  return new TextDecoder()
    .decode(bytes)
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => line.trim().split(/\s+/).map(Number));
}

function chart(container, title, config) {
  const canvas = element("canvas", { width: 360, height: 330, "aria-label": title });
  container.append(canvas);
  const { scales = {}, ...rest } = config.options || {};
  return new Chart(canvas, {
    ...config,
    options: {
      responsive: false,
      animation: false,
      devicePixelRatio: 1,
      plugins: { title: { display: true, text: title } },
      ...rest,
      scales,
    },
  });
}

function line(label, points, color, extra = {}) {
  return { label, data: points, borderColor: color, backgroundColor: color, borderWidth: 1.5,
    pointRadius: 0, showLine: true, ...extra };
}

function axis(title, extra = {}) {
  return { type: "linear", title: { display: true, text: title }, ...extra };
}

function rotationPlots(container, data) {
  const radius = radiusOf(data);
  const circle = Array.from({ length: 361 }, (_, k) => {
    const angle = (k * Math.PI) / 180;
    return { x: radius * Math.cos(angle), y: radius * Math.sin(angle) };
  });
  const bound = Math.ceil(Math.max(...data.map(([, y0, y1]) => Math.hypot(y0, y1))) / 1000) * 1000;
  chart(container, "phase plane (y0, y1)", {
    type: "scatter",
    data: {
      datasets: [
        line("rows of 1.txt", data.map(([, y0, y1]) => ({ x: y0, y: y1 })), colors.first),
        // Dashed and on top: the run's line shows between the dashes even
        // where it stays on the circle.
        line("exact circle", circle, colors.exact, { borderDash: [6, 6], order: -1 }),
      ],
    },
    options: { scales: { x: axis("y0", { min: -bound, max: bound }), y: axis("y1", { min: -bound, max: bound }) } },
  });
  chart(container, "radius error against t", {
    type: "scatter",
    data: {
      datasets: [line(`√(y0² + y1²) − ${radius}`, data.map(([t, y0, y1]) => ({ x: t, y: Math.hypot(y0, y1) - radius })), colors.second)],
    },
    options: { scales: { x: axis("t"), y: axis("radius error") } },
  });
}

function oscillatorPlots(container, data) {
  chart(container, "y0 and y1 against t", {
    type: "scatter",
    data: {
      datasets: [
        line("y0", data.map(([t, y0]) => ({ x: t, y: y0 })), colors.first, { yAxisID: "y" }),
        line("y1 (right axis)", data.map(([t, , y1]) => ({ x: t, y: y1 })), colors.second, { yAxisID: "y1" }),
      ],
    },
    options: {
      scales: { x: axis("t"), y: axis("y0"), y1: axis("y1", { position: "right", grid: { drawOnChartArea: false } }) },
    },
  });
}

function hashRow(table, what, bytes, kept) {
  return sha256(bytes).then((hash) => {
    const row = table.insertRow();
    row.insertCell().textContent = what;
    row.insertCell().append(element("code", {}, hash));
    row.insertCell().append(element("code", {}, kept));
    const verdict = hash === kept ? ["same", "same bytes"] : ["differs", "DIFFERS"];
    row.insertCell().append(element("span", { class: verdict[0] }, verdict[1]));
  });
}

function failure(section, program, text) {
  section.append(element("p", { class: "failure", "data-program": program, "data-stream": "failure" }, text));
}

async function show(program, kept, main) {
  const section = element("section", { id: program.name });
  const about = element("p", { class: "about" }, program.about);
  section.append(element("h2", {}, program.name), about);
  main.append(section);
  let result;
  try {
    result = await run(program.name);
  } catch (error) {
    failure(section, program.name, `${program.name} did not run: ${error.message || error}`);
    return false;
  }
  const messages = new TextDecoder().decode(result.errors);
  if (result.status !== 0 || messages !== "") {
    failure(section, program.name, `${program.name} exited with status ${result.status}` +
      (messages ? `, saying: ${messages}` : ""));
  }
  const panel = element("div", { class: "panel" });
  panel.append(element("pre", { "data-program": program.name, "data-stream": "console" },
    new TextDecoder().decode(result.console)));
  section.append(panel);
  if (result.file === null) {
    failure(section, program.name, `${program.name} left no 1.txt`);
    return false;
  }
  const link = element("a", { "data-program": program.name, "data-stream": "file", download: "1.txt",
    href: URL.createObjectURL(new Blob([result.file], { type: "text/plain" })) }, `download ${program.name}'s 1.txt`);
  const table = element("table", { class: "hashes" });
  const head = table.createTHead().insertRow();
  for (const title of ["SHA-256", "this run", "kept output", ""]) head.append(element("th", {}, title));
  const download = element("p");
  download.append(link);
  section.append(download, table);
  await hashRow(table, "console", result.console, kept.console);
  await hashRow(table, "1.txt", result.file, kept.file);
  const plots = element("div", { class: "plots" });
  panel.append(plots);
  const data = rows(result.file);
  about.textContent += " " + program.schedule(data);
  program.plots(plots, data);
  return result.status === 0 && messages === "";
}

async function main() {
  const status = document.getElementById("status");
  const container = document.getElementById("programs");
  let everyRunGood = true;
  try {
    const response = await fetch("programs.json");
    if (!response.ok) throw new Error(`cannot load programs.json: HTTP ${response.status}`);
    const list = await response.json();
    if (typeof Chart !== "function") throw new Error("the plotting library (vendor/chart.umd.min.js) did not load");
    for (const program of list.programs) {
      everyRunGood = (await show(describe(program, list), program.kept, container)) && everyRunGood;
    }
  } catch (error) {
    everyRunGood = false;
    failure(container, "page", `The page could not run the programs: ${error.message || error}`);
  }
  status.textContent = everyRunGood
    ? "Every program ran here and exited with status 0."
    : "Some program failed: see the message in its panel.";
  status.className = everyRunGood ? "same" : "failure";
  document.body.dataset.ready = "1";
}

main();
