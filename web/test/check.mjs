// node web/test/check.mjs BROWSER SITE WASM-BUILD EXPECTED SCREENSHOT [SINGLE]:
// the "Check my table" panel in Debian's chromium or firefox (headless,
// web/test/driver.mjs), SITE served on the loopback interface or, with
// SINGLE, that single file opened from disk with the network off.
// A program's kept console text, pasted, must be identical to its run; a
// learner's "1.txt" with h taken from the printed table (made by the runs
// tool's module in WASM-BUILD), chosen as a file, must differ and be
// reproduced by rounded-step, with the difference drawn and the lab's
// address of the run; bad input, a file over 64 MB and a huge typed step
// count must say so; the run printed as the shortest texts of its doubles
// is identical, a "1.txt" cut short is the run's rows and the rest
// missing, and the learner's table checked without the run's digits shows
// none.
// Every verdict must be, byte for byte, the text the checker's module
// prints for the same file and options under node's WASI. Saves a
// screenshot of the panel to SCREENSHOT ("-": none).
import { closeSync, openSync, readFileSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { WASI } from "node:wasi";
import { serve } from "../serve.mjs";
import { failures, launch, plotColours, watchedPage } from "./driver.mjs";

const [browserName, site, wasmBuild, expected, screenshot, single] = process.argv.slice(2);
const list = JSON.parse(await readFile(join(site, "programs.json"), "utf8"));
const where = single ? "the single file" : "served";
const checks = failures(`check panel, ${browserName}, ${where}`);
const fail = (message) => checks.fail(message);

// A WASI module run as a command in DIR; its standard output and status
// (its standard error goes to a file beside, unread).
async function command(modulePath, args, dir) {
  const out = openSync(join(dir, ".out"), "w");
  const err = openSync(join(dir, ".err"), "w");
  const wasi = new WASI({ version: "preview1", args, env: {}, preopens: { ".": dir }, stdout: out, stderr: err,
    returnOnExit: true });
  const module = await WebAssembly.compile(await readFile(modulePath));
  const status = wasi.start(await WebAssembly.instantiate(module, wasi.getImportObject()));
  closeSync(out);
  closeSync(err);
  return { status, out: readFileSync(join(dir, ".out"), "utf8") };
}

const work = await mkdtemp(join(tmpdir(), "slopes-check-web-"));
const checker = join(site, "wasm", "slopes-check.wasm");
const runs = join(wasmBuild, "tools", "slopes-runs.wasm");
// What the module says of NAME (written to the work directory) with OPTIONS.
async function verdictOf(name, bytes, options = []) {
  await writeFile(join(work, name), bytes);
  return command(checker, ["slopes-check", "--plot", "plot.txt", ...options, "--", name], work);
}

// A learner's table: the first program's own run but with h the printed
// t of its first step (a run the checker must find as rounded-step).
async function learnersTable() {
  for (const program of list.programs) {
    const file = await readFile(join(expected, program.name, "1.txt"), "utf8");
    const step = file.split("\n")[1].trim().split(/ +/)[0];
    const plan = (await command(runs, ["slopes-runs", "plan", program.name], work)).out;
    const field = (key) => plan.split("\n").find((line) => line.startsWith(`${key} `)).slice(key.length + 1);
    const [y0, y1] = field("start").split(" ");
    const rows = await command(runs, ["slopes-runs", "rows", program.method, program.model, y0, y1, step, field("steps")], work);
    const said = await verdictOf("learner.txt", rows.out);
    if (said.status === 1 && said.out.includes("reproduced by rounded-step")) return { program, text: rows.out, said };
  }
  throw new Error("no program's printed step makes a table that rounded-step reproduces");
}

// A hexadecimal float's double ("-0x1.57254c2c98977p-7"), for a table the
// test prints as JavaScript does: the significand as an integer, scaled by
// halvings and doublings, each exact.
function hexadecimalDouble(text) {
  const match = /^(-?)0x([0-9a-f])\.([0-9a-f]{13})p([+-]\d+)$/i.exec(text);
  if (!match) throw new Error(`no hexadecimal float: ${text}`);
  let value = Number(BigInt(`0x${match[2]}${match[3]}`));
  for (let exponent = Number(match[4]) - 52; exponent !== 0; exponent += exponent < 0 ? 1 : -1) {
    value = exponent < 0 ? value / 2 : value * 2;
  }
  return match[1] === "-" ? -value : value;
}

const server = single ? null : await serve(site, 0);
const address = single ? pathToFileURL(resolve(single)).href : `http://127.0.0.1:${server.address().port}/`;
const browser = await launch(browserName);

try {
  const page = await watchedPage(browser, checks, address);
  if (single) await page.setOfflineMode(true);
  await page.goto(address);
  await page.waitForFunction(() => document.body.dataset.checkReady === "1");
  const text = (selector) => page.$eval(selector, (node) => node.textContent);
  const attribute = (selector, name) => page.$eval(selector, (node, key) => node.getAttribute(key), name);
  // Sets a text control as typing would, firing its input event.
  const fill = (selector, value) => page.$eval(selector, (node, text) => {
    node.value = text;
    node.dispatchEvent(new Event("input", { bubbles: true }));
  }, value);
  // Chooses a file of `bytes` named `name` in the panel's file control, as
  // a reader would; null empties the control.
  const choose = async (name, bytes) => {
    const input = await page.$("[data-check-file]");
    if (name === null) {
      await input.evaluate((node) => {
        node.value = "";
      });
      return;
    }
    const path = join(work, name);
    await writeFile(path, bytes);
    await input.uploadFile(path);
  };

  // Runs one check through the controls; the verdict's text and status.
  async function pageCheck(fill) {
    await fill();
    await page.evaluate(() => delete document.getElementById("check").dataset.checkState);
    await page.click("[data-check-run]");
    await page.waitForFunction(() => document.getElementById("check").dataset.checkState === "done");
    return { text: await text("[data-check-verdict]"), status: await attribute("[data-check-verdict]", "data-status") };
  }
  const sameAsModule = (what, shown, module) => {
    if (shown.text !== module.out) fail(`${what}: the page shows\n${shown.text}\nthe module printed\n${module.out}`);
    if (shown.status !== String(module.status)) fail(`${what}: status ${shown.status}, the module's ${module.status}`);
  };

  // A program's own console text, pasted: identical.
  const first = list.programs[0];
  const consoleText = await readFile(join(expected, first.name, "console.txt"), "utf8");
  const pasted = await pageCheck(() => fill("[data-check-input]", consoleText));
  sameAsModule("pasted console text", pasted, await verdictOf("pasted table", consoleText));
  if (!pasted.text.startsWith("pasted table: identical to the exact run: ")) fail(`pasted: ${pasted.text}`);
  const labHref = await attribute("[data-check-lab]", "href");
  if (labHref !== `#lab?model=${first.model}&methods=${first.method}&steps=${pasted.text.match(/, (\d+) steps\n/)[1]}`) {
    fail(`the lab link is ${labHref}`);
  }

  // A learner's file, chosen: differs, reproduced by rounded-step, drawn.
  const learner = await learnersTable();
  const chosen = await pageCheck(async () => {
    await choose("learner.txt", learner.text);
    if ((await page.$eval("[data-check-input]", (node) => node.value)) !== "") {
      fail("choosing a file left the pasted text");
    }
  });
  sameAsModule("chosen file", chosen, learner.said);
  const colours = { t: "#2b8a3e", y0: "#1f5fbf", y1: "#d9480f" };
  const plots = await plotColours(page, "#check", colours);
  if (plots.length !== 1) {
    fail(`the chosen file's difference was drawn in ${plots.length} plots`);
  } else {
    const [plot] = plots;
    if (plot.role !== "img" || !/^The table's t, y0 and y1 minus the exact run's, in .* at \d+ rows from t = /.test(plot.label)) {
      fail(`the difference plot is no image with its numbers in words: ${plot.role}, ${plot.label}`);
    }
    for (const [column, count] of Object.entries(plot.counts)) {
      if (count < 50) fail(`difference plot: ${column} drew ${count} pixels`);
    }
  }
  if (screenshot !== "-") await (await page.$("#check")).screenshot({ path: screenshot });

  // Bad input and a huge typed step count: the module's one-line message.
  const bad = await pageCheck(async () => {
    await choose(null);
    await fill("[data-check-input]", "0 10000\n0.01 10000\n");
  });
  sameAsModule("two columns", bad, await verdictOf("pasted table", "0 10000\n0.01 10000\n"));
  if (bad.text !== "pasted table: unusable: line 1: 2 fields; a row has 3: t, y0 and y1\n") fail(`bad input: ${bad.text}`);
  const big = Buffer.alloc(70000000, " ");
  const tooBig = await pageCheck(() => choose("big.txt", big));
  sameAsModule("a file over 64 MB", tooBig, await verdictOf("big.txt", big));
  if (!tooBig.text.startsWith("big.txt: unusable: over 64000000 bytes")) fail(`over 64 MB: ${tooBig.text}`);
  const huge = await pageCheck(async () => {
    await choose(null);
    await fill("[data-check-input]", consoleText);
    await fill("[data-check-steps]", "99999999999");
  });
  sameAsModule("a huge step count", huge, await verdictOf("pasted table", consoleText, ["--steps", "99999999999"]));
  if (!huge.text.includes("--steps 99999999999: the step count must be from 1 to 1000000")) fail(`huge: ${huge.text}`);
  await fill("[data-check-steps]", "");

  // Tables a class hands in. The first program's run printed as the
  // shortest text of each double (JavaScript's own String of a number, the
  // doubles read from its kept hexadecimal states): identical, and said so.
  const states = await readFile(join(expected, first.name, "states.txt"), "utf8");
  const shortest = states.split("\n").filter((line) => line.trim() !== "")
    .map((line) => line.trim().split(/\s+/).map((field) => String(hexadecimalDouble(field))).join(" ")).join("\n") + "\n";
  const printedShortest = await pageCheck(async () => {
    await choose(null);
    await fill("[data-check-input]", shortest);
  });
  sameAsModule("shortest texts", printedShortest, await verdictOf("pasted table", shortest));
  if (!/^pasted table: identical to the exact run: .*, printed as the shortest text of each double\n/.test(printedShortest.text)) {
    fail(`shortest texts: ${printedShortest.text}`);
  }
  // Its "1.txt" cut short: the rows it has are the run's, the rest missing.
  const fileLines = (await readFile(join(expected, first.name, "1.txt"), "utf8")).split("\n");
  const cut = fileLines.slice(0, Math.floor(fileLines.length / 2)).join("\n") + "\n";
  const cutShort = await pageCheck(() => choose("cut.txt", cut));
  sameAsModule("a table cut short", cutShort, await verdictOf("cut.txt", cut));
  if (!cutShort.text.includes(` are the run exactly; rows ${Math.floor(fileLines.length / 2)}\u2013`)) {
    fail(`cut short: ${cutShort.text}`);
  }
  // The learner's table for grading: the same verdict, none of the run's digits.
  await page.click("[data-check-no-reference]");
  const graded = await pageCheck(() => choose("learner.txt", learner.text));
  await page.click("[data-check-no-reference]");
  sameAsModule("graded without the run's digits", graded,
    await verdictOf("learner.txt", learner.text, ["--no-reference"]));
  if (!graded.text.includes("reproduced by rounded-step") || graded.text.includes("exact run:") ||
      graded.text.includes(" of h = ")) {
    fail(`graded without the run's digits: ${graded.text}`);
  }
} finally {
  await browser.close();
  if (server) server.close();
  await rm(work, { recursive: true, force: true });
}

if (checks.count() > 0) {
  console.log(`check panel: ${checks.count()} failed (${browserName}, ${where})`);
  process.exit(1);
}
console.log(`check panel: pasted, chosen, bad, named, shortest-printed, cut short and graded tables give the ` +
  `module's own verdicts, the difference ` +
  `drawn with its numbers in words (${browserName}, ${where})`);
