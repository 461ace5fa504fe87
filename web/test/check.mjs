// node web/test/check.mjs SITE WASM-BUILD EXPECTED SCREENSHOT: the "Check my
// table" panel in Debian's chromium (headless, through playwright-core).
// A program's kept console text, pasted, must be identical to its run; a
// learner's "1.txt" with h taken from the printed table (made by the runs
// tool's module in WASM-BUILD), chosen as a file, must differ and be
// reproduced by rounded-step, with the difference drawn and the lab's
// address of the run; bad input, a file over 10 MB and a huge typed step
// count must say so.
// Every verdict must be, byte for byte, the text the checker's module
// prints for the same file and options under node's WASI. Saves a
// screenshot of the panel to SCREENSHOT.
import { closeSync, openSync, readFileSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { WASI } from "node:wasi";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const [site, wasmBuild, expected, screenshot] = process.argv.slice(2);
const list = JSON.parse(await readFile(join(site, "programs.json"), "utf8"));
const failures = [];
const fail = (message) => {
  console.log(`FAIL: ${message}`);
  failures.push(message);
};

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

const server = await serve(site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = await mkdtemp(join(tmpdir(), "slopes-chromium-"));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  viewport: { width: 1400, height: 900 },
  deviceScaleFactor: 1,
});

try {
  const page = browser.pages()[0] || (await browser.newPage());
  page.on("console", (message) => {
    if (message.type() === "error") fail(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => fail(`uncaught error in the page: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(`${origin}/`) && !url.startsWith("blob:") && !url.startsWith("data:")) {
      fail(`the page asked for something outside its folder: ${url}`);
    }
  });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.body.dataset.checkReady === "1", null, { timeout: 60000 });
  const panel = page.locator("#check");

  // Runs one check through the controls; the verdict's text and status.
  async function pageCheck(fill) {
    await fill();
    await page.evaluate(() => delete document.getElementById("check").dataset.checkState);
    await page.click("[data-check-run]");
    await page.waitForFunction(() => document.getElementById("check").dataset.checkState === "done", null,
      { timeout: 60000 });
    const verdict = page.locator("[data-check-verdict]");
    return { text: await verdict.textContent(), status: await verdict.getAttribute("data-status") };
  }
  const sameAsModule = (what, shown, module) => {
    if (shown.text !== module.out) fail(`${what}: the page shows\n${shown.text}\nthe module printed\n${module.out}`);
    if (shown.status !== String(module.status)) fail(`${what}: status ${shown.status}, the module's ${module.status}`);
  };

  // A program's own console text, pasted: identical.
  const first = list.programs[0];
  const consoleText = await readFile(join(expected, first.name, "console.txt"), "utf8");
  const pasted = await pageCheck(() => page.fill("[data-check-input]", consoleText));
  sameAsModule("pasted console text", pasted, await verdictOf("pasted table", consoleText));
  if (!pasted.text.startsWith("pasted table: identical to the exact run: ")) fail(`pasted: ${pasted.text}`);
  const labHref = await page.getAttribute("[data-check-lab]", "href");
  if (labHref !== `#lab?model=${first.model}&methods=${first.method}&steps=${pasted.text.match(/, (\d+) steps\n/)[1]}`) {
    fail(`the lab link is ${labHref}`);
  }

  // A learner's file, chosen: differs, reproduced by rounded-step, drawn.
  const learner = await learnersTable();
  const chosen = await pageCheck(async () => {
    await page.setInputFiles("[data-check-file]", { name: "learner.txt", mimeType: "text/plain",
      buffer: Buffer.from(learner.text) });
    if ((await page.inputValue("[data-check-input]")) !== "") fail("choosing a file left the pasted text");
  });
  sameAsModule("chosen file", chosen, learner.said);
  const plot = await page.evaluate(() => {
    const canvas = document.querySelector("[data-check-plot]");
    if (!canvas) return null;
    const chart = Chart.getChart(canvas);
    const { left, top, right, bottom } = chart.chartArea;
    const pixels = canvas.getContext("2d").getImageData(left, top, right - left, bottom - top).data;
    return chart.data.datasets.map((dataset) => {
      const want = [1, 3, 5].map((i) => parseInt(dataset.borderColor.slice(i, i + 2), 16));
      let count = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i + 3] > 200 && want.every((value, k) => Math.abs(pixels[i + k] - value) < 24)) count += 1;
      }
      return { label: dataset.label, count, points: dataset.data.length };
    });
  });
  if (!plot) {
    fail("the chosen file's difference was not drawn");
  } else {
    for (const line of plot) if (line.count < 50) fail(`difference plot: "${line.label}" drew ${line.count} pixels`);
  }
  await panel.screenshot({ path: screenshot });

  // Bad input and a huge typed step count: the module's one-line message.
  const bad = await pageCheck(async () => {
    await page.setInputFiles("[data-check-file]", []);
    await page.fill("[data-check-input]", "0 10000\n0.01 10000\n");
  });
  sameAsModule("two columns", bad, await verdictOf("pasted table", "0 10000\n0.01 10000\n"));
  if (bad.text !== "pasted table: unusable: line 1: 2 fields; a row has 3: t, y0 and y1\n") fail(`bad input: ${bad.text}`);
  const big = Buffer.alloc(11000000, " ");
  const tooBig = await pageCheck(() =>
    page.setInputFiles("[data-check-file]", { name: "big.txt", mimeType: "text/plain", buffer: big }));
  sameAsModule("a file over 10 MB", tooBig, await verdictOf("big.txt", big));
  if (!tooBig.text.startsWith("big.txt: unusable: over 10000000 bytes")) fail(`over 10 MB: ${tooBig.text}`);
  const huge = await pageCheck(async () => {
    await page.setInputFiles("[data-check-file]", []);
    await page.fill("[data-check-input]", consoleText);
    await page.fill("[data-check-steps]", "99999999999");
  });
  sameAsModule("a huge step count", huge, await verdictOf("pasted table", consoleText, ["--steps", "99999999999"]));
  if (!huge.text.includes("--steps 99999999999: the step count must be from 1 to 1000000")) fail(`huge: ${huge.text}`);
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
  await rm(work, { recursive: true, force: true });
}

if (failures.length > 0) {
  console.log(`check panel: ${failures.length} failed`);
  process.exit(1);
}
console.log(`check panel: pasted, chosen, bad and named tables give the module's own verdicts, the difference drawn (chromium, ${origin})`);
