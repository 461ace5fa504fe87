// node web/test/lab-system.mjs BROWSER SITE SLOPES_LAB SLOPES_RUNS [SINGLE]
// "Your own system" in the lab, in a real browser (web/test/driver.mjs),
// against the native tools built from the same sources. The page is SITE
// served on the loopback interface or, with SINGLE, that single file
// opened from disk with the network off.
//   - the pendulum, one click on its example: the view is the native
//     `slopes-lab system-view`'s; each method's download at 1000 steps has
//     the SHA-256 kept in tools/lab/expected/pendulum-system.sha256 and is
//     the bytes of `slopes-runs system`; the address and the link to copy
//     hold the experiment and its hashes, and that link opened afresh says
//     "yes" for every run, a hash changed "no"; its plots, stability, step
//     view and zoom the native module's;
//   - Van der Pol, μ = 1, its example at 1000 steps: each method's
//     download has the SHA-256 kept in
//     tools/lab/expected/van-der-pol-system.sha256 and is the bytes of
//     `slopes-runs system`;
//   - a benchmark, asserted by nothing: from a click to every plot drawn
//     and to every download ready, for 10⁶ classical Runge–Kutta steps of
//     the pendulum, and for the rotation and the cubic oscillator each
//     typed and built in (explicit Euler and classical Runge–Kutta, 10⁶
//     steps each), medians of three ("benchmark:" lines);
//   - the rotation typed through the controls, new lines between its
//     statements: explicit Euler's download is oneslope's kept "1.txt";
//   - every example runs, every method, without a problem;
//   - a text with a fault shows the module's message beside the field and
//     leaves the results, the link and the address as they were; a run
//     whose state stops being finite is said with its step and time; a
//     bad start, t0 or t1 is named beside its own field; axe-core finds no
//     serious or critical violation, and nothing scrolls sideways at 390 px.
import { spawnSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { serve } from "../serve.mjs";
import { downloadOf, failures, launch, plotColours, sameBytes, watchedPage } from "./driver.mjs";

const [browserName, site, slopesLab, slopesRuns, single] = process.argv.slice(2);
if (!slopesRuns) {
  console.log("usage: node web/test/lab-system.mjs BROWSER SITE SLOPES_LAB SLOPES_RUNS [SINGLE]");
  process.exit(2);
}
const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const form = single ? "slopes.html from disk" : "served";
const { colours } = JSON.parse(await readFile(join(site, "lab", "lab.json"), "utf8"));
const checks = failures(`${browserName}, ${form}`);
const fail = checks.fail.bind(checks);
const check = checks.check.bind(checks);

function native(tool, args) {
  const result = spawnSync(tool, args, { maxBuffer: 1 << 28 });
  if (result.status !== 0) fail(`${tool} ${args.join(" ")}: status ${result.status}: ${result.stderr}`);
  return result.stdout;
}
// The kept hashes of a typed system's runs, as the native checks keep them:
// "METHOD HASH" lines.
const keptHashes = async (name) => Object.fromEntries((await readFile(join(root, "tools/lab/expected", name), "utf8"))
  .trim().split("\n").map((line) => line.split(" ")));
const kept = await keptHashes("pendulum-system.sha256");
const keptVanDerPol = await keptHashes("van-der-pol-system.sha256");
const methods = JSON.parse(native(slopesLab, ["choices"]).toString()).methods.map((method) => method.id);
for (const hashes of [kept, keptVanDerPol]) {
  check(JSON.stringify(Object.keys(hashes)) === JSON.stringify(methods),
    `the kept hashes are of ${Object.keys(hashes)}, the lab's methods ${methods}`);
}
const pendulum = "y0' = y1; y1' = -sin(y0)";
const vanDerPol = "mu = 1; y0' = y1; y1' = mu*(1 - y0^2)*y1 - y0";
const benchmarks = [];

const server = single ? null : await serve(site, 0);
const origin = single ? pathToFileURL(resolve(single)).href : `http://127.0.0.1:${server.address().port}`;
const base = single ? origin : `${origin}/`;
const browser = await launch(browserName);

try {
  const page = await watchedPage(browser, checks, base);
  if (single) await page.setOfflineMode(true);
  const ready = () => page.waitForFunction(() => document.body.dataset.labReady === "1", { timeout: 180000 });
  const notReady = () => page.evaluate(() => { document.body.dataset.labReady = ""; });
  const open = async (hash) => {
    await page.goto("about:blank");
    await page.goto(`${base}${hash}`);
    await page.waitForFunction(() => document.body.dataset.ready === "1", { timeout: 60000 });
    await ready();
  };
  const errors = () => page.$$eval("[data-lab-error]", (all) =>
    all.map((node) => [node.getAttribute("data-lab-error"), node.textContent, node.id]));
  const showing = async () => ({ address: await page.evaluate(() => location.href),
    link: await page.$eval("[data-lab-link]", (input) => input.value),
    runs: await page.$$eval("a[data-lab-method]", (all) => all.map((a) => a.getAttribute("download")).join()) });
  const verdicts = async () => Object.fromEntries(await page.$$eval("[data-lab-verdict]", (all) =>
    all.map((node) => [node.dataset.labMethod, node.textContent])));
  const setField = (name, value) => page.$eval(`[data-lab-control="${name}"]`, (input, text) => {
    input.value = text;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, value);
  // Runs what the controls say; the times from the click to every plot
  // drawn and to every download ready, from the page's marks.
  const click = async () => {
    await notReady();
    await page.evaluate(() => performance.clearMarks());
    await page.$eval("[data-lab-run]", (button) => button.click());
    await ready();
    const marks = Object.fromEntries(await page.evaluate(() =>
      performance.getEntriesByType("mark").map((mark) => [mark.name, mark.startTime])));
    return { plots: marks["lab-plots-drawn"] - marks["lab-click"],
      downloads: marks["lab-downloads-ready"] - marks["lab-click"] };
  };
  const chooseMethods = async (chosen) => {
    for (const box of await page.$$('[data-lab-control="methods"] input')) {
      const [value, checked] = await box.evaluate((input) => [input.value, input.checked]);
      if (checked !== chosen.includes(value)) await box.evaluate((input) => input.click());
    }
  };

  // The view against the native module's, and each download.
  async function compareWithNative(what, chosen, steps) {
    check((await errors()).length === 0, `${what}: the lab shows a problem: ${JSON.stringify(await errors())}`);
    const shown = await page.evaluate(() => document.getElementById("lab").labView);
    const size = [String(shown.plots[0]?.width ?? 440), String(shown.plots[0]?.height ?? 340)];
    const view = JSON.parse(native(slopesLab, ["system-view", shown.query, ...size]).toString());
    view.sha = shown.sha;
    check(JSON.stringify(shown) === JSON.stringify(view), `${what}: the page's view is not the native one`);
    const downloads = {};
    for (const method of chosen) {
      const selector = `a[data-lab-method="${method}"]`;
      const names = await page.$eval(selector, (a) => [a.dataset.labModel, a.dataset.labSteps]);
      check(names[0] === "system" && names[1] === steps, `${what}: ${method}'s link says ${names}`);
      const download = await downloadOf(page, selector);
      check(download.name === `${method}-system-${steps}.txt`, `${what}: ${method}'s download is ${download.name}`);
      check(sameBytes(download, native(slopesLab, ["system-trajectory", method, shown.query])),
        `${what}: ${method}'s download is not the native module's bytes`);
      const table = await page.$eval(`pre[data-lab-table="${method}"]`, (pre) => pre.textContent);
      check(table === view.runs.find((run) => run.method === method).table && table.includes("error y0"),
        `${what}: ${method}'s table`);
      downloads[method] = download;
    }
    // Errors against the lab's own reference, said so, and the study of
    // each method's order over the count's halvings.
    const plain = await page.$eval("[data-lab-truth-plain]", (p) => p.textContent);
    check(plain.startsWith("Errors against the lab's own reference solution"), `${what}: the truth reads "${plain}"`);
    const study = await page.$eval("pre[data-lab-convergence]", (pre) => pre.textContent).catch(() => "");
    check(study === view.convergence && chosen.every((method) =>
      study.includes(`${view.runs.find((r) => r.method === method).label}, `)),
    `${what}: the convergence table is not the native one: ${study}`);
    // The phase plane, y0 and y1 against t, the errors and the study: each chosen method's colour
    // inside each frame, and an image whose text names each method.
    const plots = await plotColours(page, "#lab .lab-plots", colours);
    check(plots.map(({ plot }) => plot).join() === "phase,y0,y1,error,convergence-h,convergence-evaluations,stability",
      `${what}: the plots are ${plots.map((p) => p.plot)}`);
    for (const { plot, counts, role, label } of plots) {
      check(role === "img" && chosen.every((method) => label.includes(view.runs.find((r) => r.method === method).label)),
        `${what}: plot ${plot} is no image whose text names each method: "${label}"`);
      for (const method of chosen) {
        check(counts[method] >= 20, `${what}: plot ${plot} drew ${counts[method]} pixels of ${method}`);
      }
    }
    // Each method's stability verdict at the linearisation of the start.
    const stability = await page.$$eval("[data-lab-stability]", (all) =>
      all.map((node) => [node.dataset.labMethod, node.dataset.labZ, node.textContent]));
    check(JSON.stringify(stability) === JSON.stringify(view.stability.verdicts.map((v) => [v.method, v.z, v.text])) &&
      stability.length === chosen.length, `${what}: the stability verdicts read ${JSON.stringify(stability)}`);
    return downloads;
  }

  // The pendulum, one click on its example.
  await open("");
  await notReady();
  await page.$eval('[data-lab-example="0"]', (link) => link.click());
  await ready();
  const controls = await page.evaluate(() => ({
    model: document.querySelector('[data-lab-control="model"]').value,
    text: document.querySelector('[data-lab-control="system"]').value,
    start: document.querySelector('[data-lab-control="start"]').value,
    hidden: document.querySelector("[data-lab-system]").hidden }));
  check(controls.model === "system" && controls.text === pendulum && controls.start === "1,0" && !controls.hidden,
    `the pendulum's example: the controls read ${JSON.stringify(controls)}`);
  const downloads = await compareWithNative("the pendulum", methods, "1000");
  for (const method of methods) {
    const download = downloads[method];
    check(download.sha256 === kept[method], `the pendulum: ${method}'s SHA-256 ${download.sha256}, kept ${kept[method]}`);
    check(sameBytes(download, native(slopesRuns, ["system", method, pendulum, "1", "0", "0", "10", "1000"])),
      `the pendulum: ${method}'s download is not the bytes of slopes-runs system`);
  }
  // Van der Pol, its example clicked, then at 1000 steps: each download
  // the kept hash and the bytes of slopes-runs system.
  await notReady();
  await page.$eval('[data-lab-example="1"]', (link) => link.click());
  await ready();
  const example = await page.evaluate(() => ({
    text: document.querySelector('[data-lab-control="system"]').value,
    start: document.querySelector('[data-lab-control="start"]').value,
    t0: document.querySelector('[data-lab-control="t0"]').value,
    t1: document.querySelector('[data-lab-control="t1"]').value }));
  check(JSON.stringify(example) === JSON.stringify({ text: vanDerPol, start: "2,0", t0: "0", t1: "20" }),
    `Van der Pol's example: the controls read ${JSON.stringify(example)}`);
  await setField("steps", "1000");
  await click();
  const vanDerPolRuns = await compareWithNative("Van der Pol", methods, "1000");
  for (const method of methods) {
    const download = vanDerPolRuns[method];
    check(download.sha256 === keptVanDerPol[method],
      `Van der Pol: ${method}'s SHA-256 ${download.sha256}, kept ${keptVanDerPol[method]}`);
    check(sameBytes(download, native(slopesRuns, ["system", method, vanDerPol, "2", "0", "0", "20", "1000"])),
      `Van der Pol: ${method}'s download is not the bytes of slopes-runs system`);
  }
  await open("");
  await notReady();
  await page.$eval('[data-lab-example="0"]', (link) => link.click());
  await ready();

  // The pendulum's linearisation at (1, 0) is y0'' = -cos(1) y0: z = ±ih√cos 1,
  // outside explicit Euler's and modified Euler's regions, inside classical
  // Runge–Kutta's.
  const verdictOf = (method) => page.$eval(`[data-lab-stability][data-lab-method="${method}"]`, (n) => n.textContent);
  check((await verdictOf("euler")).startsWith("outside") && (await verdictOf("runge-kutta")).startsWith("inside"),
    `the pendulum's stability: ${await verdictOf("euler")} / ${await verdictOf("runge-kutta")}`);
  const shared = await showing();
  check(shared.link === shared.address && shared.address.includes("#lab?system=") &&
    methods.every((method) => shared.link.includes(`${method}:${kept[method]}`)),
  `the pendulum's link and address: ${JSON.stringify(shared)}`);

  // The shared link, opened afresh: "yes" for each run; a hash changed: "no".
  await open(shared.link.slice(base.length));
  let said = await verdicts();
  for (const method of methods) {
    check((said[method] || "").startsWith("yes"), `the pendulum's shared link: ${method} says "${said[method]}"`);
  }
  const changed = methods[methods.length - 1];
  const tampered = kept[changed].replace(/^./, (c) => (c === "0" ? "1" : "0"));
  await open(shared.link.slice(base.length).replace(kept[changed], tampered));
  said = await verdicts();
  check((said[changed] || "").startsWith(`no: the link says ${tampered}, this run gave ${kept[changed]}`),
    `the pendulum, a hash changed: ${changed} says "${said[changed]}"`);

  // The step view, opened by its address: step n of each run as the native
  // module lays it out, each method's slopes as many as its evaluations,
  // and step n + 1 starting where step n ended, to the bit; "next" moves
  // there and the address follows.
  const stepReady = () => page.waitForFunction(() => document.body.dataset.labStepReady === "1", { timeout: 60000 });
  const stepsShown = () => page.$$eval("[data-lab-step-of]", (all) => all.map((panel) => ({
    method: panel.dataset.labStepOf,
    stages: Array.from(panel.querySelectorAll("[data-lab-stage]"), (row) => `${row.dataset.labPoint} ${row.dataset.labSlope}`),
    next: panel.querySelector("[data-lab-next]").dataset.labState })));
  const pendulumQuery = shared.link.slice(base.length).replace(/&sha=.*$/, "");
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await open(`${pendulumQuery}&view=step&n=3`);
  await stepReady();
  const query = (await page.evaluate(() => document.getElementById("lab").labView)).query;
  const stepNative = (n) => JSON.parse(native(slopesLab, ["system-stages", query, String(n), "440", "340"]).toString());
  const asShown = (json) => json.methods.map((run) => ({ method: run.method,
    stages: run.stages.map((stage) => `${stage.point_hex} ${stage.slope_hex}`), next: run.next_hex }));
  const step3 = await stepsShown();
  check(JSON.stringify(step3) === JSON.stringify(asShown(stepNative(3))),
    `the pendulum's step 3: ${JSON.stringify(step3)}, not the native module's`);
  const evaluations = { euler: 1, "modified-euler": 2, "runge-kutta": 4 };
  check(step3.length === methods.length && step3.every((run) => run.stages.length === evaluations[run.method]),
    `the pendulum's step 3: the stages are ${step3.map((run) => run.stages.length)}`);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await page.$eval('[data-lab-step-go="next"]', (button) => button.click());
  await stepReady();
  const step4 = await page.$$eval("[data-lab-step-of] h4", (all) => all.map((h) => h.textContent));
  const native4 = stepNative(4);
  check(native4.methods.every((run, i) => run.start_hex === stepNative(3).methods[i].next_hex) &&
    JSON.stringify(await stepsShown()) === JSON.stringify(asShown(native4)) &&
    (await page.evaluate(() => location.href)).endsWith("&view=step&n=4"),
  `the pendulum's step 4 after "next": ${JSON.stringify(step4)}`);

  // Zoom: the key + on the phase plane and on y0 against t, each plot the
  // native module's for that move; the address holds the window, and a
  // link with it opens the plot zoomed.
  await open(pendulumQuery);
  const zoomReady = () => page.waitForFunction(() => document.body.dataset.labZoomReady === "1", { timeout: 60000 });
  const zoomArea = (id) => `[data-lab-zoom-area="${id}"]`;
  for (const id of ["phase", "y0"]) {
    const whole = await page.evaluate((plotId) =>
      document.getElementById("lab").labView.plots.find((plot) => plot.id === plotId), id);
    await page.focus(zoomArea(id));
    await page.evaluate(() => { document.body.dataset.labZoomReady = ""; });
    await page.keyboard.press("+");
    await zoomReady();
    const shown = await page.$eval(zoomArea(id), (node) => node.labPlot);
    const zoomed = JSON.parse(native(slopesLab, ["system-zoom", query, id, "whole", "in", String(whole.width),
      String(whole.height)]).toString()).plot;
    check(zoomed && zoomed.zoomed && JSON.stringify(shown) === JSON.stringify(zoomed),
      `zoom: the pendulum's ${id} plot after + is not the native module's`);
    const address = await page.evaluate(() => location.href);
    check(zoomed && address.includes(`&zoom-${id}=${zoomed.window}`), `zoom: the address ${address}`);
    if (id === "phase" && zoomed) {
      await open(`${pendulumQuery}&zoom-phase=${zoomed.window}`);
      const linked = await page.$eval(zoomArea("phase"), (node) => node.labPlot);
      const again = JSON.parse(native(slopesLab, ["system-zoom", query, "phase", zoomed.window, "none",
        String(whole.width), String(whole.height)]).toString()).plot;
      check(JSON.stringify(linked) === JSON.stringify(again), "zoom: a link with the window opens another plot");
    }
  }

  // A fault in the text: the module's message beside the field, tied to it,
  // and the results, link and address of the run before it kept.
  await open(shared.link.slice(base.length));
  const before = await showing();
  for (const [text, words] of [
    ["y0' = y1 +* 2; y1' = y0", ["column 11: a number, a name or ( expected after +"]],
    ["y0' = y1\ny1' = -sine(y0)", ["line 2, column", "sine"]],
    [`y0' = ${"(".repeat(70)}y1${")".repeat(70)}; y1' = y0`, ["nest"]],
    [`y0' = y1; y1' = y0 ${"+ 1 ".repeat(600)}`, ["2000"]],
  ]) {
    await setField("system", text);
    await click();
    const shown = await errors();
    check(shown.length === 1 && shown[0][0] === "system" && words.every((w) => shown[0][1].includes(w)),
      `the text ${JSON.stringify(text.slice(0, 40))}: the lab shows ${JSON.stringify(shown)}, not ${words}`);
    if (shown.length === 1) {
      const described = await page.$$eval(`[aria-describedby="${shown[0][2]}"]`, (all) =>
        all.map((node) => node.dataset.labControl));
      check(described.includes("system"), `the text's message is tied to ${described}, not the text`);
    }
    const now = await showing();
    check(JSON.stringify(now) === JSON.stringify(before),
      `the text ${JSON.stringify(text.slice(0, 40))}: was ${JSON.stringify(before)}, now ${JSON.stringify(now)}`);
  }
  // With the fields in sight and a message beside one: no serious or
  // critical axe-core violation, and nothing wider than a phone.
  const axeSource = await readFile(join(root, "web/node_modules/axe-core/axe.min.js"), "utf8");
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document.getElementById("lab"), { resultTypes: ["violations"] })).violations
      .filter((v) => v.impact === "serious" || v.impact === "critical").map((v) => `${v.impact} ${v.id} ${v.nodes[0].target}`));
  check(violations.length === 0, `your own system: axe: ${violations.join("; ")}`);
  await page.setViewport({ width: 390, height: 844 });
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  check(width <= 390, `your own system at 390 px: the page is ${width} px wide`);
  await page.setViewport({ width: 1400, height: 900 });
  // A bad start, t0 or t1, beside its own field.
  await setField("system", pendulum);
  for (const [name, value, words] of [["start", "1", ["two decimal numbers"]], ["t0", "zero", ["not a decimal"]],
    ["t1", "-1", ["above t0"]]]) {
    const good = await page.$eval(`[data-lab-control="${name}"]`, (input) => input.value);
    await setField(name, value);
    await click();
    const shown = await errors();
    check(shown.length === 1 && shown[0][0] === name && words.every((w) => shown[0][1].includes(w)),
      `${name} = "${value}": the lab shows ${JSON.stringify(shown)}`);
    check(JSON.stringify(await showing()) === JSON.stringify(before), `${name} = "${value}": the results changed`);
    await setField(name, good);
  }
  // A state that stops being finite, with its step and time.
  await notReady();
  await page.evaluate((hash) => { location.hash = hash; },
    `#lab?system=${encodeURIComponent("y0' = y0*y0")}&start=1,0&t0=0&t1=100&methods=euler&steps=100`);
  await ready();
  const overflow = await errors();
  check(overflow.length === 1 && overflow[0][0] === "system" &&
    overflow[0][1].includes("not finite at step 11, t = 11"), `an overflow: the lab shows ${JSON.stringify(overflow)}`);
  check((await page.$$("a[data-lab-method]")).length === 0, "an overflow: something ran");

  // The rotation typed through the controls, a new line between its
  // statements: explicit Euler's run is oneslope's kept 1.txt.
  await page.select('[data-lab-control="model"]', "system");
  await setField("system", "y0' = -y1\ny1' = y0");
  await setField("start", "10000,0");
  await setField("t0", "0");
  await setField("t1", "6.283185307179586");
  await chooseMethods(["euler"]);
  await setField("steps", "600");
  await click();
  const rotation = await compareWithNative("the rotation typed", ["euler"], "600");
  check(sameBytes(rotation.euler, await readFile(join(root, "tests/expected/oneslope/1.txt"))),
    "the rotation typed: explicit Euler's download is not oneslope's kept 1.txt");
  check((await page.evaluate(() => location.href)).includes(`system=${encodeURIComponent("y0' = -y1\ny1' = y0")}`),
    `the rotation typed: the address is ${await page.evaluate(() => location.href)}`);

  // Every example, each one click, runs every method.
  const examples = await page.$$eval("[data-lab-example]", (all) => all.map((a) => a.textContent));
  check(examples.length === 5, `the examples: ${examples}`);
  for (let i = 0; i < examples.length; i += 1) {
    await notReady();
    await page.$eval(`[data-lab-example="${i}"]`, (link) => link.click());
    await ready();
    const shown = await errors();
    const runs = await page.$$eval("a[data-lab-method]", (all) => all.length);
    check(shown.length === 0 && runs === methods.length, `the example ${examples[i]}: ${JSON.stringify(shown)}, ` +
      `${runs} downloads`);
    if (examples[i].includes("stiff")) {
      // The stiff model's own bound, from the typed system's Jacobian.
      const verdict = await page.$eval('[data-lab-stability][data-lab-method="euler"]', (n) => n.textContent);
      check(verdict.includes("explicit Euler is stable from 25 steps up"), `the stiff example: ${verdict}`);
    }
  }

  // The benchmark: medians of three clicks each, a typed system against
  // the same model built in, from the same start over the same interval.
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const typed = (text, start, t1) => async () => {
    await page.select('[data-lab-control="model"]', "system");
    await setField("system", text);
    await setField("start", start);
    await setField("t0", "0");
    await setField("t1", t1);
  };
  const builtIn = (model) => async () => { await page.select('[data-lab-control="model"]', model); };
  const rotationText = "y0' = -y1; y1' = y0";
  const cubic = "y0' = y1; y1' = -(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01";
  for (const [what, setUp, method] of [
    ["the pendulum typed", typed(pendulum, "1,0", "10"), "runge-kutta"],
    ["the rotation typed", typed(rotationText, "10000,0", "6.283185307179586"), "euler"],
    ["the rotation built in", builtIn("rotation"), "euler"],
    ["the cubic oscillator typed", typed(cubic, "10,0", "0.5"), "runge-kutta"],
    ["the cubic oscillator built in", builtIn("cubic-oscillator"), "runge-kutta"],
  ]) {
    const times = [];
    for (let i = 0; i < 3; i += 1) {
      await setUp();
      await chooseMethods([method]);
      await setField("steps", "1000000");
      times.push(await click());
      check((await errors()).length === 0, `${what}, 10⁶ steps: ${JSON.stringify(await errors())}`);
    }
    benchmarks.push(`click to every plot drawn, ${method}, 1000000 steps, ${what}: ` +
      `${median(times.map((t) => t.plots)).toFixed(0)} ms (every download ready: ` +
      `${median(times.map((t) => t.downloads)).toFixed(0)} ms), median of ${times.length}`);
  }
} finally {
  await browser.close();
  if (server) server.close();
}

for (const line of benchmarks) console.log(`benchmark (${browserName}, ${form}): ${line}`);
if (checks.count() > 0) {
  console.log(`lab, your own system (${browserName}, ${form}): ${checks.count()} failed`);
  process.exit(1);
}
console.log("lab, your own system: the views and downloads are the native tools' bytes, the pendulum's the kept " +
  `hashes, links reproduce, bad input is named (${browserName}, ${form})`);
