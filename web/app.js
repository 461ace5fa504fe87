// Runs the programs' WASI modules in the page and shows, for each, its
// console table and "1.txt" byte for byte, whether their SHA-256 are those
// of the outputs kept in the project, and its panel as the lab's module
// lays it out: what the program does, its plan, its banner in English, its
// plots and their text alternatives. Every number and text of a panel is
// the C++'s; this file places them and compares hashes. The files come
// from the page's folder, or from the single file (assets.js).
import { fileBytes, fileJson } from "./assets.js";
import { drawPlot } from "./lab-plot.js";
import { layOutTable } from "./table-text.js";
import { moduleProblem, runCommand } from "./wasi-run.js";

import { plotSizeFor } from "./plot-size.js";

function element(tag, attributes = {}, text) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function compile(path) {
  return WebAssembly.compile(await fileBytes(path));
}

function failure(container, program, text) {
  container.append(element("p", { class: "failure", "data-program": program, "data-stream": "failure" }, text));
}

// One line for both outputs, the hashes behind it.
function verdict(section, name, rows) {
  const same = rows.every((row) => row.hash === row.kept);
  const words = same
    ? "Console text and 1.txt: identical to the reference output."
    : `The bytes differ from the reference output: ${rows.map((row) =>
      `${row.what} ${row.hash === row.kept ? "the same" : "differs"}`).join(", ")}.`;
  section.append(element("p", { class: `verdict ${same ? "same" : "differs"}`, "data-program": name,
    "data-verdict": same ? "same" : "differs" }, words));
  const details = element("details", { class: "hashes" });
  details.append(element("summary", {}, "SHA-256 of this run's outputs and of the kept ones"));
  const table = element("table", { "data-program": name });
  table.append(element("caption", {}, `${name}: SHA-256 of each output`));
  const head = table.createTHead().insertRow();
  for (const title of ["output", "this run", "kept output", "same bytes"]) {
    head.append(element("th", { scope: "col" }, title));
  }
  const body = table.createTBody();
  for (const row of rows) {
    const line = body.insertRow();
    line.append(element("th", { scope: "row" }, row.what));
    line.insertCell().append(element("code", { "data-hash": "run", "data-output": row.what }, row.hash));
    line.insertCell().append(element("code", { "data-hash": "kept", "data-output": row.what }, row.kept));
    line.insertCell().textContent = row.hash === row.kept ? "yes" : "no";
  }
  details.append(table);
  section.append(details);
  return same;
}

async function show(program, lab, colours, main) {
  const name = program.name;
  const section = element("section", { id: name, "aria-labelledby": `${name}-title` });
  section.append(element("h2", { id: `${name}-title` }, name));
  main.append(section);
  let result;
  try {
    result = await runCommand(await compile(`wasm/${name}.wasm`), [name]);
  } catch (error) {
    failure(section, name, `${name} did not run: ${moduleProblem(error)}.`);
    return false;
  }
  // A WASI run cannot lock "1.txt" and says so before it writes; here each
  // run has a folder of its own in memory, where no other run can be, so
  // that line, and only it, is no failure.
  const unlocked = `${name}: no lock on 1.txt: this build cannot take one; ` +
    "another run writing it at the same time would mix their rows\n";
  let good = result.status === 0 && (result.stderr === "" || result.stderr === unlocked);
  if (!good) {
    failure(section, name, `${name} exited with status ${result.status}` +
      (result.stderr ? `, saying: ${result.stderr}` : "."));
  }
  // Its words and plots, from the lab's module; the tables stand without.
  let view = null;
  if (lab.module) {
    try {
      const size = plotSizeFor(main);
      const made = await runCommand(lab.module, ["slopes-lab", "program", name, size.width, size.height]);
      if (made.status !== 0) throw new Error(made.stderr || `status ${made.status}`);
      view = JSON.parse(new TextDecoder().decode(made.stdout));
    } catch (error) {
      failure(section, name, `${name}'s description and plots could not be made: ${moduleProblem(error)}.`);
      good = false;
    }
  }
  if (view) {
    section.append(element("p", { class: "about", "data-program": name, "data-about": "" },
      `${view.about} ${view.plan}`));
    section.append(element("p", { class: "banner", "data-program": name, "data-banner": "" }, view.banner));
  }
  const consoleText = new TextDecoder().decode(result.stdout);
  const file = result.file("1.txt");
  const rows = [{ what: "console text", hash: await sha256(result.stdout), kept: program.kept.console }];
  if (file !== null) rows.push({ what: "1.txt", hash: await sha256(file), kept: program.kept.file });
  good = verdict(section, name, rows) && good;

  const panel = element("div", { class: "panel" });
  const box = element("div", { class: "table-box", tabindex: "0", role: "region",
    "aria-label": `${name}'s console table` });
  const pre = element("pre", { "data-program": name, "data-stream": "console" });
  layOutTable(pre, consoleText, 2, `${name}'s console table, as printed`);
  box.append(pre);
  panel.append(box);
  if (view) {
    const plots = element("div", { class: "plots" });
    for (const plot of view.plots) plots.append(drawPlot(plot, colours));
    panel.append(plots);
  }
  section.append(panel);
  if (file === null) {
    failure(section, name, `${name} left no 1.txt.`);
    return false;
  }
  const download = view ? view.download : "1.txt";
  const link = element("a", { "data-program": name, "data-stream": "file", download,
    href: URL.createObjectURL(new Blob([file], { type: "text/plain" })) }, `download ${name}'s 1.txt as ${download}`);
  const place = element("p");
  place.append(link);
  section.append(place);
  return good;
}

async function main() {
  const status = document.getElementById("status");
  const container = document.getElementById("programs");
  status.textContent = "Running the programs…";
  let everyRunGood = true;
  try {
    if (typeof WebAssembly !== "object") {
      throw new Error("this browser runs no WebAssembly (it is missing or turned off here), and the programs " +
        "are WebAssembly: try another browser, or run them natively (bash scripts/run)");
    }
    const list = await fileJson("programs.json");
    const { colours } = await fileJson("lab/lab.json");
    const lab = {};
    try {
      lab.module = await compile("wasm/slopes-lab.wasm");
    } catch (error) {
      everyRunGood = false;
      failure(container, "page", `The programs' descriptions and plots cannot be shown: the lab's module ` +
        `did not load: ${moduleProblem(error)}.`);
    }
    for (const program of list.programs) {
      everyRunGood = (await show(program, lab, colours, container)) && everyRunGood;
    }
  } catch (error) {
    everyRunGood = false;
    failure(container, "page", `The page could not run the programs: ${error.message || error}.`);
  }
  status.textContent = everyRunGood
    ? "Every program ran here and exited with status 0."
    : "Some program failed: see the message in its panel.";
  status.className = everyRunGood ? "same" : "failure";
  document.body.dataset.ready = "1";
}

main();
