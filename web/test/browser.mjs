// node web/test/browser.mjs BROWSER SITE SINGLE EXPECTED SLOPES_RUNS DOCS
// The programs' part of the page in a real browser (BROWSER: chromium or
// firefox, Debian's, web/test/driver.mjs), read as a reader reads it:
//   - the site in SITE served on the loopback interface, and the single
//     file SINGLE opened from disk with the network off: each program's
//     console table and "1.txt" download are the bytes kept in EXPECTED,
//     the download named after the program; every hash shown is the hash
//     of the bytes shown, and the kept ones those of EXPECTED; the verdict
//     says "identical"; each about line's start, step count, step, last t
//     and radius are the plan of SLOPES_RUNS (the native runs tool); each
//     plot is an image with a text alternative that names its method and
//     drew its method's colour; each console table reads as rows and
//     cells; nothing on the console, no request outside the page;
//   - from the single file, the lab's first experiment: each of its runs
//     of a program's own count is that program's kept "1.txt";
//   - axe-core finds no serious or critical violation, on the programs,
//     the lab and every details control opened;
//   - at 390, 800 and 1400 CSS pixels nothing scrolls sideways; screenshots
//     of the top of the single file at each width go to
//     DOCS/page-WIDTH-BROWSER.png (the phone's at 2 device pixels a pixel);
//   - the page's bad input, each said on the page: kept hashes altered
//     (the verdict says the bytes differ, and which), a program's module
//     and the lab's replaced by garbage, a module that cannot have its
//     memory, a browser without WebAssembly, the served copy opened from
//     disk, and (where the driver can turn it off) JavaScript off.
// Every program, method and model comes from the page's own list.
import { spawnSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { serve } from "../serve.mjs";
import { downloadOf, expectedErrors, failures, launch, plotColours, sameBytes, sha256, waitFor, watchedPage } from "./driver.mjs";

const [browserName, site, single, expected, slopesRuns, docs] = process.argv.slice(2);
if (!docs) {
  console.log("usage: node web/test/browser.mjs BROWSER SITE SINGLE EXPECTED SLOPES_RUNS DOCS");
  process.exit(2);
}
const checks = failures(browserName);
const { fail, check } = { fail: checks.fail.bind(checks), check: checks.check.bind(checks) };
const list = JSON.parse(await readFile(join(site, "programs.json"), "utf8"));
const { colours } = JSON.parse(await readFile(join(site, "lab", "lab.json"), "utf8"));

// A hexadecimal float of the runs tool ("0x1.57254c2c98977p-7") as the
// double it names; its digits are exact in binary, so no rounding.
function hexFloat(text) {
  const match = /^(-?)0x([0-9a-f])\.([0-9a-f]*)p([+-]\d+)$/.exec(text);
  if (!match) throw new Error(`not a hexadecimal float: ${text}`);
  const [, sign, lead, fraction, exponent] = match;
  const mantissa = BigInt(`0x${lead}${fraction}`);
  const value = Number(mantissa) * 2 ** (Number(exponent) - 4 * fraction.length);
  return sign === "-" ? -value : value;
}

function planOf(name) {
  const result = spawnSync(slopesRuns, ["plan", name], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`${slopesRuns} plan ${name}: ${result.stderr}`);
  const fields = Object.fromEntries(result.stdout.split("\n").filter(Boolean).map((line) => {
    const at = line.indexOf(" ");
    return [line.slice(0, at), line.slice(at + 1)];
  }));
  const [y0, y1] = fields.start.split(" ").map(hexFloat);
  return { h: hexFloat(fields.h), steps: Number(fields.steps), y0, y1, banner: fields.banner.trimEnd() };
}

const programs = await Promise.all(list.programs.map(async (program) => ({
  ...program,
  label: list.methods[program.method].label,
  plan: planOf(program.name),
  console: await readFile(join(expected, program.name, "console.txt")),
  file: await readFile(join(expected, program.name, "1.txt")),
})));

// Everything the programs' panels say, held against the kept bytes and
// the plans.
// The hash table's "same bytes" column of one program, as "OUTPUT yes|no".
async function sameBytesCells(page, name) {
  return page.$$eval(`table[data-program="${name}"] tbody tr`, (rows) =>
    rows.map((row) => `${row.cells[0].textContent} ${row.cells[3].textContent}`)).catch(() => []);
}

async function checkPrograms(page, where) {
  for (const text of await page.$$eval('[data-stream="failure"]', (all) => all.map((n) => n.textContent))) {
    fail(`${where}: the page shows a failure: ${text}`);
  }
  const shown = await page.$$eval('pre[data-stream="console"]', (all) => all.map((pre) => pre.dataset.program));
  check(shown.join() === programs.map((p) => p.name).join(), `${where}: the page shows the tables of [${shown}]`);
  for (const program of programs) {
    const { name } = program;
    const at = (selector) => `${selector}[data-program="${name}"]`;
    const text = await page.$eval(at('pre[data-stream="console"]'), (pre) => pre.textContent).catch(() => null);
    check(text === program.console.toString("utf8"), `${where}: ${name}: the console table is not the kept one`);
    // A screen reader's rows: the header and one a line after it.
    const grid = await page.$eval(at('pre[data-stream="console"]'), (pre) => ({
      role: pre.getAttribute("role"),
      caption: (pre.querySelector('[role="caption"]') || {}).textContent,
      rows: Array.from(pre.querySelectorAll('[role="row"]'), (row) =>
        Array.from(row.querySelectorAll('[role="cell"], [role="columnheader"]'), (cell) => cell.textContent.trim())),
    })).catch(() => ({ rows: [] }));
    const lines = program.console.toString("utf8").split("\n").slice(2, -1);
    check(grid.role === "table" && grid.caption.startsWith(program.plan.banner) &&
      grid.rows.length === lines.length &&
      grid.rows.every((cells, i) => cells.join(" ") === lines[i].trim().split(/\s+/).join(" ") && cells.length === 3),
    `${where}: ${name}: the console table does not read as a caption, a header and rows of three cells`);

    const download = await downloadOf(page, at('a[data-stream="file"]')).catch((error) => fail(`${where}: ${error}`));
    if (!download) continue;
    check(download.name === `${name}-1.txt`, `${where}: ${name}: the download is named ${download.name}`);
    check(sameBytes(download, program.file), `${where}: ${name}: the downloaded 1.txt is not the kept one`);
    const hashes = await page.$$eval(`table[data-program="${name}"] code[data-hash]`, (all) =>
      Object.fromEntries(all.map((code) => [`${code.dataset.hash} ${code.dataset.output}`, code.textContent])));
    check(hashes["run console text"] === sha256(Buffer.from(text || "", "utf8")),
      `${where}: ${name}: the console's hash shown is not the hash of the table shown`);
    check(hashes["run 1.txt"] === download.sha256 && download.sha256 === sha256(download.bytes || Buffer.alloc(0)),
      `${where}: ${name}: the 1.txt hash shown is not the hash of the download`);
    check(hashes["kept console text"] === sha256(program.console) && hashes["kept 1.txt"] === sha256(program.file),
      `${where}: ${name}: the kept hashes shown are not those of the kept outputs`);
    const verdict = await page.$eval(at("[data-verdict]"), (n) => [n.dataset.verdict, n.textContent]);
    check(verdict[0] === "same" && /identical to the reference output/.test(verdict[1]),
      `${where}: ${name}: the verdict says "${verdict[1]}"`);
    check((await sameBytesCells(page, name)).join() === "console text yes,1.txt yes",
      `${where}: ${name}: the hash table's "same bytes" cells say ${await sameBytesCells(page, name)}`);

    // The about line against the plan: every number read back as a double.
    const about = await page.$eval(at("[data-about]"), (n) => n.textContent).catch(() => "");
    const plan = /From \((\S+), (\S+)\) at t = 0, (\d+) steps? of h = (\S+) to t = (\S+?)[;.](?: |$)/.exec(about);
    const lastT = lines[lines.length - 1].split(/\s+/)[0];
    check(plan !== null && Number(plan[1]) === program.plan.y0 && Number(plan[2]) === program.plan.y1 &&
      Number(plan[3]) === program.plan.steps && Number(plan[4]) === program.plan.h && plan[5] === lastT,
    `${where}: ${name}: the about line "${about}" does not say the plan's start, ${program.plan.steps} steps ` +
      `and h, and the last row's t ${lastT}`);
    const radius = /circle of radius (\S+)\./.exec(about);
    if (program.model === "rotation" || radius) {
      const start = Math.sqrt(program.plan.y0 * program.plan.y0 + program.plan.y1 * program.plan.y1);
      check(radius !== null && Number(radius[1]) === start,
        `${where}: ${name}: the about line's radius is ${radius && radius[1]}, not the start's distance ${start}`);
    }
    const banner = await page.$eval(at("[data-banner]"), (n) => n.textContent).catch(() => "");
    check(banner.includes(`"${program.plan.banner}"`) && / says "C\+\+ program: .+ method"/.test(banner),
      `${where}: ${name}: the banner's sentence is "${banner}"`);

    const plots = await plotColours(page, `section#${name}`, { [program.method]: colours[program.method] });
    check(plots.length > 0, `${where}: ${name}: no plot`);
    for (const plot of plots) {
      check(plot.role === "img" && plot.label.includes(program.label) && /\d/.test(plot.label),
        `${where}: ${name}: plot ${plot.plot} is no image with a text alternative of its numbers: "${plot.label}"`);
      check(plot.counts[program.method] >= 50,
        `${where}: ${name}: plot ${plot.plot} drew ${plot.counts[program.method]} pixels of its method's colour`);
    }
  }
}

// The lab's first experiment, from the single file: each run of a
// program's own count is that program's kept "1.txt".
async function checkLabRuns(page, where) {
  const errors = await page.$$eval("[data-lab-error]", (all) => all.map((n) => n.textContent).filter(Boolean));
  check(errors.length === 0, `${where}: the lab says ${errors}`);
  const runs = await page.$$eval("a[data-lab-method]", (all) => all.map((a) =>
    ({ method: a.dataset.labMethod, model: a.dataset.labModel, steps: a.dataset.labSteps })));
  check(runs.length > 0, `${where}: the lab shows no run`);
  for (const run of runs) {
    const program = programs.find((p) => p.method === run.method && p.model === run.model &&
      p.plan.steps === Number(run.steps));
    if (!program) continue;
    const download = await downloadOf(page, `a[data-lab-method="${run.method}"]`);
    check(sameBytes(download, program.file), `${where}: the lab's ${run.method} run is not ${program.name}'s 1.txt`);
  }
}

async function axe(page, where) {
  const source = await readFile(new URL("../node_modules/axe-core/axe.min.js", import.meta.url), "utf8");
  await page.evaluate(source);
  await page.evaluate(() => document.querySelectorAll("details").forEach((details) => { details.open = true; }));
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ["violations"] })).violations.map((v) =>
      ({ id: v.id, impact: v.impact, nodes: v.nodes.length, target: String(v.nodes[0].target) })));
  for (const v of violations) {
    if (v.impact === "serious" || v.impact === "critical") {
      fail(`${where}: axe: ${v.impact} ${v.id} on ${v.nodes} elements, first ${v.target}`);
    }
  }
  console.log(`axe (${browserName}, ${where}): ${violations.length === 0 ? "no violation" :
    violations.map((v) => `${v.impact} ${v.id}`).join(", ")}`);
}

// A copy of the site changed by `change(folder)`, served.
async function servedCopy(change) {
  const folder = await mkdtemp(join(tmpdir(), "slopes-site-"));
  await cp(site, folder, { recursive: true });
  await change(folder);
  const server = await serve(folder, 0);
  return { folder, server, origin: `http://127.0.0.1:${server.address().port}` };
}

const panelText = (page, name) => page.$eval(`section#${name}`, (s) => s.textContent).catch(() => "");

const browser = await launch(browserName);
const server = await serve(site, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const singleUrl = pathToFileURL(resolve(single)).href;
try {
  // Served.
  let page = await watchedPage(browser, checks, `${origin}/`);
  await page.goto(`${origin}/`);
  await waitFor(page, "ready");
  await waitFor(page, "labReady");
  await checkPrograms(page, "served");
  check(!page.consoleLines, `served: the page wrote ${page.consoleLines} lines on the browser's console`);
  await page.close();

  // The single file, from disk, offline.
  page = await watchedPage(browser, checks, singleUrl);
  await page.setOfflineMode(true);
  await page.goto(singleUrl);
  await waitFor(page, "ready");
  await waitFor(page, "labReady");
  await checkPrograms(page, "slopes.html from disk");
  await checkLabRuns(page, "slopes.html from disk");
  check(!page.consoleLines, `slopes.html: the page wrote ${page.consoleLines} lines on the browser's console`);
  await axe(page, "slopes.html, programs and lab");
  await page.close();

  // Phone to projector: nothing scrolls sideways; the top of the page shot.
  for (const [width, scale] of [[390, 2], [800, 1], [1400, 1]]) {
    page = await watchedPage(browser, checks, singleUrl, { width, height: 900, scale });
    await page.goto(singleUrl);
    await waitFor(page, "ready");
    await waitFor(page, "labReady");
    const sizes = await page.evaluate(() => ({ page: document.documentElement.scrollWidth,
      view: document.documentElement.clientWidth,
      canvas: Array.from(document.querySelectorAll("canvas"), (c) => c.width / c.clientWidth) }));
    check(sizes.page <= sizes.view, `${width} px: the page is ${sizes.page} px wide, wider than ${sizes.view}`);
    check(sizes.canvas.every((ratio) => ratio >= scale),
      `${width} px at ${scale} device pixels a pixel: a plot has fewer device pixels than the screen`);
    const bottom = await page.evaluate(() =>
      document.querySelector("#programs section").getBoundingClientRect().bottom + scrollY);
    await page.screenshot({ path: join(docs, `page-${width}-${browserName}.png`),
      clip: { x: 0, y: 0, width: sizes.view, height: Math.ceil(bottom) + 8 } });
    await page.close();
  }

  // Kept hashes altered: every verdict says the bytes differ, and which.
  let altered;
  const tampered = await servedCopy(async (folder) => {
    altered = JSON.parse(await readFile(join(folder, "programs.json"), "utf8"));
    altered.programs.forEach((program, i) => {
      const key = i % 2 === 0 ? "console" : "file";
      program.kept[key] = program.kept[key].replace(/^./, (c) => (c === "0" ? "1" : "0"));
    });
    await writeFile(join(folder, "programs.json"), JSON.stringify(altered));
  });
  page = await watchedPage(browser, checks, `${tampered.origin}/`);
  await page.goto(`${tampered.origin}/`);
  await waitFor(page, "ready");
  for (const [i, program] of programs.entries()) {
    const verdict = await page.$eval(`[data-verdict][data-program="${program.name}"]`,
      (n) => [n.dataset.verdict, n.textContent]).catch(() => ["", ""]);
    const differs = i % 2 === 0 ? "console text differs" : "1.txt differs";
    const same = i % 2 === 0 ? "1.txt the same" : "console text the same";
    check(verdict[0] === "differs" && verdict[1].includes("differ from the reference output") &&
      verdict[1].includes(differs) && verdict[1].includes(same),
    `a kept hash altered: ${program.name}'s verdict says "${verdict[1]}"`);
    const kept = await page.$$eval(`table[data-program="${program.name}"] code[data-hash="kept"]`,
      (all) => all.map((code) => code.textContent));
    const list = altered.programs[i].kept;
    check(kept.join() === [list.console, list.file].join(),
      `a kept hash altered: ${program.name} shows the kept hashes [${kept}], not the list's`);
    // Each output's cell says its own comparison, not the program's verdict.
    const cells = (await sameBytesCells(page, program.name)).join();
    const expected = i % 2 === 0 ? "console text no,1.txt yes" : "console text yes,1.txt no";
    check(cells === expected, `a kept hash altered: ${program.name}'s "same bytes" cells say ${cells}, not ${expected}`);
  }
  await page.close();
  tampered.server.close();
  await rm(tampered.folder, { recursive: true, force: true });

  // Modules that do not load: garbage for the first program's and the lab's.
  const [first, ...others] = programs;
  const broken = await servedCopy(async (folder) => {
    await writeFile(join(folder, "wasm", `${first.name}.wasm`), "not a WebAssembly module\n");
    await writeFile(join(folder, "wasm", "slopes-lab.wasm"), "not a WebAssembly module either\n");
  });
  page = await watchedPage(browser, expectedErrors, `${broken.origin}/`);
  await page.goto(`${broken.origin}/`);
  await waitFor(page, "ready");
  await waitFor(page, "labReady");
  check(/did not run: its WebAssembly module could not be loaded/.test(await panelText(page, first.name)),
    `a module of garbage: ${first.name}'s panel says "${await panelText(page, first.name)}"`);
  for (const program of others) {
    const text = await page.$eval(`pre[data-program="${program.name}"]`, (pre) => pre.textContent).catch(() => null);
    check(text === program.console.toString("utf8"), `a module of garbage: ${program.name}'s table is gone`);
    check(/descriptions and plots cannot be shown: the lab's module did not load/.test(
      await page.$eval("#programs", (n) => n.textContent)), "the lab's module of garbage: the panels do not say so");
  }
  check(/The lab could not start/.test(await page.$eval("#lab", (n) => n.textContent)),
    "the lab's module of garbage: the lab does not say so");
  check(/Some program failed/.test(await page.$eval("#status", (n) => n.textContent)),
    "a module of garbage: the status does not say that a program failed");
  await page.close();
  broken.server.close();
  await rm(broken.folder, { recursive: true, force: true });

  // A module that cannot have its memory, as a browser refuses it when the
  // machine has none to give; and a browser without WebAssembly.
  page = await watchedPage(browser, expectedErrors, `${origin}/`);
  await page.evaluateOnNewDocument(() => {
    const instantiate = WebAssembly.instantiate;
    let calls = 0;
    WebAssembly.instantiate = (...args) => (calls++ === 0
      ? Promise.reject(new RangeError("WebAssembly.Memory(): could not allocate memory"))
      : instantiate.apply(WebAssembly, args));
  });
  await page.goto(`${origin}/`);
  await waitFor(page, "ready");
  check(/ran out of memory/.test(await page.$eval("#programs", (n) => n.textContent)),
    "a module without memory: no panel says it ran out of memory");
  await page.close();

  page = await watchedPage(browser, expectedErrors, `${origin}/`);
  await page.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await page.goto(`${origin}/`);
  await waitFor(page, "ready");
  await waitFor(page, "labReady");
  check(/runs no WebAssembly/.test(await page.$eval("#programs", (n) => n.textContent)) &&
    /runs no WebAssembly/.test(await page.$eval("#lab", (n) => n.textContent)),
  "a browser without WebAssembly: the page does not say so in the programs' part and the lab");
  await page.close();

  // The served copy opened from disk: where the browser refuses its
  // scripts, it says it must be served (Firefox runs it).
  page = await watchedPage(browser, expectedErrors, "file:");
  await page.goto(pathToFileURL(resolve(site, "index.html")).href);
  await page.waitForFunction(() => /must be served|Every program ran/.test(document.getElementById("status").textContent));
  console.log(`${browserName}: the served copy opened from disk: ${await page.$eval("#status", (n) => n.textContent)}`);
  await page.close();

  // JavaScript off: the <noscript> message, where the driver can turn it off.
  page = await browser.newPage();
  const off = await page.setJavaScriptEnabled(false).then(() => true, () => false);
  if (off) {
    await page.goto(singleUrl);
    const said = await page.$eval("body", (body) => body.innerText);
    check(/JavaScript, which is turned off/.test(said), `JavaScript off: the page says "${said.slice(0, 200)}"`);
  } else {
    const html = await readFile(single, "utf8");
    check(/<noscript>[^]*JavaScript, which is turned off/.test(html), "slopes.html has no <noscript> message");
    console.log(`${browserName}: the driver cannot turn JavaScript off; the <noscript> message is read from the file`);
  }
  await page.close();
} finally {
  await browser.close();
  server.close();
}

if (checks.count() > 0) {
  console.log(`browser (${browserName}): ${checks.count()} failed`);
  process.exit(1);
}
console.log(`browser (${browserName}): served and from disk, every table, download and hash is the kept bytes ` +
  "and what the page says is the plan; no sideways scroll, no serious axe violation; every bad input said");
