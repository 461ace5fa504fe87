// node web/test/lab.mjs BROWSER SITE EXPECTED SCREENSHOT SLOPES_LAB SLOPES_RUNS [SINGLE]
// The lab in a real browser (BROWSER: Debian's chromium or firefox,
// headless, web/test/driver.mjs), against the native tools of the same
// sources: SLOPES_LAB and SLOPES_RUNS built natively, EXPECTED the kept
// outputs. The page is SITE served on the loopback interface or, with
// SINGLE, that single file opened from disk with the network off.
//   - experiments set through the controls and opened as links: each
//     download is the bytes of `slopes-runs experiment`, and at a program's
//     own count its kept "1.txt"; each table, the convergence table and the
//     whole view are the native `slopes-lab`'s; every plot drew each of its
//     methods' colours inside its frame;
//   - a link with the runs' hashes says "yes" for each, one with a hash
//     changed says "no" for that run and shows both hashes;
//   - every bad input shows its message beside its control, runs nothing,
//     and leaves the programs' panels and the lab working;
//   - the phase plane and y0 against t zoom by a box drawn by pointer, by
//     the keyboard and from a link, and reset, each plot the module's own
//     for that window; a window the module refuses is named beside its plot;
//   - a benchmark, asserted by nothing: the time from a click to every plot
//     drawn, for every method at the first model's count x 2^7 and for 10^6
//     steps of one method, and the page's transfer size; printed as
//     "benchmark:" lines (the transfer size where served).
// Saves a screenshot of the lab's controls and plots to SCREENSHOT ("-":
// none).
// Every program, method and model comes from the page's own list.
import { spawnSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { serve } from "../serve.mjs";
import { downloadOf, failures, launch, plotColours, sameBytes, watchedPage } from "./driver.mjs";

const [browserName, site, expected, screenshot, slopesLab, slopesRuns, single] = process.argv.slice(2);
if (!slopesRuns) {
  console.log("usage: node web/test/lab.mjs BROWSER SITE EXPECTED SCREENSHOT SLOPES_LAB SLOPES_RUNS [SINGLE]");
  process.exit(2);
}
const form = single ? "slopes.html from disk" : "served";
const list = JSON.parse(await readFile(join(site, "programs.json"), "utf8"));
const { colours } = JSON.parse(await readFile(join(site, "lab", "lab.json"), "utf8"));
const references = join(site, "lab");
const checks = failures(`${browserName}, ${form}`);
const fail = checks.fail.bind(checks);
const check = checks.check.bind(checks);

// A native tool's standard output as bytes; a failure is a failed check.
function native(tool, args) {
  const result = spawnSync(tool, args, { maxBuffer: 1 << 28 });
  if (result.status !== 0) fail(`${tool} ${args.join(" ")}: status ${result.status}: ${result.stderr}`);
  return result.stdout;
}
const lab = (...args) => native(slopesLab, ["--references", references, ...args]);
const choices = JSON.parse(lab("choices").toString());
const methods = choices.methods.map((method) => method.id);
const models = choices.models;
// The step count offered at the model's own count times 2^power.
const countAt = (model, power) => model.counts.find((count) => count.power === String(power));

const server = single ? null : await serve(site, 0);
// Where the page is: the address every link of it starts with.
const origin = single ? pathToFileURL(resolve(single)).href : `http://127.0.0.1:${server.address().port}`;
const base = single ? origin : `${origin}/`;
const browser = await launch(browserName);
const benchmarks = [];

try {
  const page = await watchedPage(browser, checks, base);
  if (single) await page.setOfflineMode(true);
  let transferred = 0;
  const loaded = [];
  page.on("response", async (response) => {
    const url = response.url();
    if (!single && url.startsWith(`${origin}/`)) {
      const size = (await response.buffer().catch(() => Buffer.alloc(0))).length;
      transferred += size;
      loaded.push([url.slice(origin.length), size]);
    }
  });
  const text = (selector) => page.$eval(selector, (node) => node.textContent);
  const count = async (selector) => (await page.$$(selector)).length;

  const ready = () => page.waitForFunction(() => document.body.dataset.labReady === "1", { timeout: 180000 });
  const notReady = () => page.evaluate(() => { document.body.dataset.labReady = ""; });
  // A fresh load of the page at this address, as a link opened anywhere.
  const open = async (hash) => {
    await page.goto("about:blank");
    await page.goto(`${base}${hash}`);
    await page.waitForFunction(() => document.body.dataset.ready === "1", { timeout: 60000 });
    await ready();
  };
  const problems = () => page.$$eval("[data-lab-error]", (all) => all.map((node) => node.textContent));

  async function setControls(model, chosen, steps, preset) {
    await page.select('[data-lab-control="model"]', model);
    for (const box of await page.$$('[data-lab-control="methods"] input')) {
      const [value, checked] = await box.evaluate((input) => [input.value, input.checked]);
      if (checked !== chosen.includes(value)) await box.evaluate((input) => input.click());
    }
    if (preset) {
      await page.select('[data-lab-control="preset"]', steps);
    } else {
      await page.$eval('[data-lab-control="steps"]', (input, value) => {
        input.value = value;
        input.dispatchEvent(new Event("input", { bubbles: true }));
      }, steps);
    }
  }
  // The page's performance marks by name: when each was last set.
  async function marksNow() {
    return Object.fromEntries(await page.evaluate(() =>
      performance.getEntriesByType("mark").map((mark) => [mark.name, mark.startTime])));
  }
  // Runs what the controls say; the time from the click to the plots drawn.
  async function click() {
    await notReady();
    await page.evaluate(() => performance.clearMarks());
    await page.$eval("[data-lab-run]", (button) => button.click());
    await ready();
    const marks = Object.fromEntries(await page.evaluate(() =>
      performance.getEntriesByType("mark").map((mark) => [mark.name, mark.startTime])));
    return { plots: marks["lab-plots-drawn"] - marks["lab-click"],
      downloads: marks["lab-downloads-ready"] - marks["lab-click"] };
  }

  // What the page shows of one experiment, held against the native tools.
  async function compareWithNative(what, model, chosen, steps) {
    check((await problems()).length === 0, `${what}: the lab shows a problem: ${await problems()}`);
    const query = `model=${model}&methods=${chosen.join(",")}&steps=${steps}`;
    const shown = await page.evaluate(() => document.getElementById("lab").labView);
    // The view as the module lays it out natively for the size the page chose.
    const size = shown.plots.length > 0 ? [String(shown.plots[0].width), String(shown.plots[0].height)] : ["440", "340"];
    const view = JSON.parse(lab("view", query, ...size).toString());
    view.sha = shown.sha;
    check(JSON.stringify(shown) === JSON.stringify(view), `${what}: the page's view is not the native one`);
    const links = await count("a[data-lab-method]");
    check(links === chosen.length, `${what}: ${links} downloads, not ${chosen.length}`);
    const hashes = {};
    for (const method of chosen) {
      const selector = `a[data-lab-method="${method}"]`;
      const names = await page.$eval(selector, (a) => [a.dataset.labModel, a.dataset.labSteps]);
      check(names[0] === model && names[1] === steps, `${what}: ${method}'s link names another run`);
      const download = await downloadOf(page, selector);
      check(download.name === `${method}-${model}-${steps}.txt`, `${what}: ${method}'s download is named ${download.name}`);
      check(sameBytes(download, native(slopesRuns, ["experiment", method, model, steps])),
        `${what}: ${method}'s download is not the bytes of slopes-runs experiment`);
      // The comparison sees a run of one step less.
      check(!sameBytes(download, native(slopesRuns, ["experiment", method, model, String(Number(steps) - 1)])),
        `${what}: ${method}'s download is also the run of one step less`);
      const table = await text(`pre[data-lab-table="${method}"]`);
      check(table === lab("table", method, model, steps).toString(),
        `${what}: ${method}'s table is not the native one`);
      check(table !== lab("table", method, model, String(Number(steps) - 1)).toString(),
        `${what}: ${method}'s table is also that of one step less`);
      hashes[method] = download.sha256;
    }
    if ((await count("pre[data-lab-convergence]")) > 0) {
      check(await text("pre[data-lab-convergence]") === lab("convergence", model, chosen.join(",")).toString(),
        `${what}: the convergence table is not the native one`);
    }
    // What the errors are measured against: one plain sentence first, the
    // detail behind "how is this known?", closed until asked for.
    const truth = await page.evaluate(() => ({
      plain: document.querySelector("#lab [data-lab-truth-plain]")?.textContent,
      closed: document.querySelector("#lab details.lab-known")?.open === false,
      detail: document.querySelector("#lab details.lab-known [data-lab-truth]")?.textContent }));
    check(truth.plain === shown.truth_plain && truth.closed && truth.detail === `Errors against ${shown.truth}`,
      `${what}: what the errors are measured against reads ${JSON.stringify(truth)}`);
    // Each chosen method's stability verdict, at the view's z, in words
    // that begin with where z lies.
    const stability = await page.$$eval("[data-lab-stability]", (all) =>
      all.map((node) => [node.dataset.labMethod, node.dataset.labZ, node.textContent]));
    check(JSON.stringify(stability) === JSON.stringify(shown.stability.verdicts.map((v) => [v.method, v.z, v.text])) &&
      stability.length === chosen.length && stability.every(([, , words]) => /^(inside|on|outside): /.test(words)),
    `${what}: the stability verdicts read ${JSON.stringify(stability)}`);
    await checkPlots(what, chosen);
    // No plot draws more points than its frame has pixels across.
    for (const plot of shown.plots) {
      for (const item of plot.items.filter((i) => i.kind === "path")) {
        check(item.points.length / 2 <= plot.frame[2], `${what}: plot ${plot.id} draws ${item.points.length / 2} ` +
          `points across ${plot.frame[2]} pixels`);
      }
    }
    return hashes;
  }

  // Each method's colour inside each plot's frame (the legend is outside);
  // and, so that the count is known to see what is not there, too few
  // pixels of a method that did not run.
  async function checkPlots(what, chosen) {
    const plots = await plotColours(page, "#lab .lab-plots", colours);
    check(plots.length >= 3, `${what}: ${plots.length} plots`);
    for (const { plot, counts, role, label } of plots) {
      check(role === "img" && chosen.every((method) => label.includes(choices.methods.find((m) => m.id === method).label)),
        `${what}: plot ${plot} is no image whose text names each method: "${label}"`);
      for (const method of methods) {
        if (chosen.includes(method)) {
          check(counts[method] >= 20, `${what}: plot ${plot} drew ${counts[method]} pixels of ${method}`);
        } else {
          check(counts[method] < 20, `${what}: plot ${plot} shows ${counts[method]} pixels of ${method}, not run`);
        }
      }
    }
  }

  // Zoom and pan on the phase plane and y0 against t: a box drawn by
  // pointer (the mouse on one, a finger's pointer events on the other),
  // the keys + − and the arrows with the plot in focus, reset; each plot
  // shown the module's own for that move (slopes-lab zoom), its tick
  // labels the window's; the address holds the window and a link with it
  // shows it; a window the module refuses is said beside its plot, the
  // rest of the view whole; a plot saved shows the window as drawn.
  async function checkZoom(model, chosen, steps) {
    const query = `model=${model}&methods=${chosen.join(",")}&steps=${steps}`;
    await open(`#lab?${query}`);
    const zoomReady = () => page.waitForFunction(() => document.body.dataset.labZoomReady === "1", { timeout: 60000 });
    const notZoomReady = () => page.evaluate(() => { document.body.dataset.labZoomReady = ""; });
    const area = (id) => `[data-lab-zoom-area="${id}"]`;
    const shownPlot = (id) => page.$eval(area(id), (node) => node.labPlot);
    const whole = (id) => page.evaluate((plotId) =>
      document.getElementById("lab").labView.plots.find((plot) => plot.id === plotId), id);
    // The tick labels and axis titles: every text but the plot's title.
    const labels = (plot) => plot.items.filter((item) => item.kind === "text").slice(1).map((item) => item.text);
    const zoomNatively = (plot, window, move) =>
      JSON.parse(lab("zoom", query, plot.id, window, move, String(plot.width), String(plot.height)).toString());
    // Client coordinates of a canvas pixel of plot `id`.
    const clientOf = (id, x, y) => page.$eval(`${area(id)} canvas`, (canvas, px, py) => {
      const rect = canvas.getBoundingClientRect();
      return [rect.left + canvas.clientLeft + px * canvas.clientWidth / canvas.width * Number(canvas.dataset.labScale),
        rect.top + canvas.clientTop + py * canvas.clientHeight / canvas.height * Number(canvas.dataset.labScale)];
    }, x, y);
    const expectShown = async (what, id, expected) => {
      const shown = await shownPlot(id);
      check(JSON.stringify(shown) === JSON.stringify(expected),
        `zoom, ${what}: the ${id} plot shown is not the module's (labels ${JSON.stringify(labels(shown))}, ` +
        `not ${JSON.stringify(labels(expected))})`);
      const aria = await page.$eval(`${area(id)} canvas`, (canvas) => canvas.getAttribute("aria-label"));
      check(aria === expected.alt, `zoom, ${what}: the ${id} plot's text alternative is "${aria.slice(0, 80)}"`);
      return shown;
    };
    for (const [id, pointer] of [["phase", "mouse"], ["y0", "touch"]]) {
      const full = await whole(id);
      await page.$eval(area(id), (node) => node.scrollIntoView({ block: "center" }));
      // A box from 30 % to 60 % across the frame and 25 % to 70 % down it.
      const [left, top, width, height] = full.frame;
      const corners = [[left + 0.3 * width, top + 0.25 * height], [left + 0.6 * width, top + 0.7 * height]]
        .map(([x, y]) => [Math.round(x), Math.round(y)]);
      const [from, to] = [await clientOf(id, ...corners[0]), await clientOf(id, ...corners[1])];
      await notZoomReady();
      if (pointer === "mouse") {
        await page.mouse.move(...from);
        await page.mouse.down();
        await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2, { steps: 4 });
        await page.mouse.move(...to, { steps: 4 });
        await page.mouse.up();
      } else {
        await page.$eval(`${area(id)} canvas`, (canvas, a, b) => {
          const fire = (type, [x, y]) => canvas.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true,
            pointerId: 7, pointerType: "touch", isPrimary: true, button: type === "pointermove" ? -1 : 0,
            buttons: type === "pointerup" ? 0 : 1, clientX: x, clientY: y }));
          fire("pointerdown", a);
          fire("pointermove", [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]);
          fire("pointermove", b);
          fire("pointerup", b);
        }, from, to);
      }
      await zoomReady();
      const move = await page.$eval(area(id), (node) => node.dataset.labMove);
      const box = /^box:(-?\d+),(-?\d+),(-?\d+),(-?\d+)$/.exec(move || "");
      check(box !== null && [1, 2, 3, 4].every((i) => Math.abs(Number(box[i]) - corners.flat()[i - 1]) <= 1),
        `zoom, a box drawn by ${pointer} on ${id} from ${corners} was sent as "${move}"`);
      if (box === null) continue;
      const boxed = zoomNatively(full, "whole", move).plot;
      const zoomed = await expectShown(`a box by ${pointer}`, id, boxed);
      check(boxed.zoomed && JSON.stringify(labels(boxed)) !== JSON.stringify(labels(full)) &&
        boxed.alt.startsWith("Zoomed in to"), `zoom, a box by ${pointer} on ${id}: the labels stay the whole view's`);
      check((await page.evaluate(() => location.href)).includes(`&zoom-${id}=${zoomed.window}`),
        `zoom: the address does not hold the ${id} plot's window: ${await page.evaluate(() => location.href)}`);
      // The keyboard, the plot in focus: each move from the window shown.
      let last = zoomed;
      for (const [key, step] of [["+", "in"], ["ArrowLeft", "left"], ["ArrowUp", "up"], ["-", "out"]]) {
        await page.focus(area(id));
        await notZoomReady();
        await page.evaluate(() => performance.clearMarks());
        await page.keyboard.press(key);
        await zoomReady();
        last = await expectShown(`the key ${key}`, id, zoomNatively(full, last.window, step).plot);
        if (key === "+") {
          // A benchmark, asserted by nothing: from the key to the plot drawn.
          const marks = Object.fromEntries(await page.evaluate(() =>
            performance.getEntriesByType("mark").map((mark) => [mark.name, mark.startTime])));
          benchmarks.push(`zoom in on ${id} by key to the plot drawn, ${chosen.length} methods, ${steps} steps ` +
            `(${model}): ${(marks["lab-zoom-drawn"] - marks["lab-zoom-asked"]).toFixed(0)} ms`);
        }
      }
      // A plot saved shows the window as drawn: its labels, its text.
      const selector = `a[data-lab-export="svg"][data-lab-plot="${id}"]`;
      await page.$eval(selector, (link) => link.focus());
      await page.waitForFunction((s) => document.querySelector(s).dataset.ready === "1", {}, selector);
      const saved = (await downloadOf(page, selector)).bytes.toString("utf8");
      const svgTexts = await page.evaluate((text) => Array.from(new DOMParser().parseFromString(text, "image/svg+xml")
        .querySelectorAll("text"), (node) => node.textContent), saved);
      check(JSON.stringify(svgTexts.slice(1)) === JSON.stringify(labels(last)) && saved.includes("Zoomed in to"),
        `zoom: the ${id} plot saved as SVG shows ${JSON.stringify(svgTexts.slice(1))}, not the window's labels`);
      // Reset: the button, and the key 0 after another zoom.
      await page.$eval(`[data-lab-zoom="reset"][data-lab-plot="${id}"]`, (button) => button.click());
      await zoomReady();
      await expectShown("reset", id, full);
      await page.$eval(`[data-lab-zoom="in"][data-lab-plot="${id}"]`, (button) => button.click());
      await zoomReady();
      await expectShown("the zoom-in button", id, zoomNatively(full, "whole", "in").plot);
      await page.focus(area(id));
      await page.keyboard.press("0");
      await zoomReady();
      await expectShown("the key 0", id, full);
      check(!(await page.evaluate(() => location.href)).includes("zoom-"),
        `zoom: reset leaves a window in the address: ${await page.evaluate(() => location.href)}`);
    }
    // A link with a window shows it; one the module refuses is named
    // beside its plot, which shows the whole run, and nothing else is lost.
    const full = await whole("phase");
    const window = zoomNatively(full, "whole", "in").plot.window;
    await open(`#lab?${query}&zoom-phase=${window}`);
    await expectShown("a link with a window", "phase", zoomNatively(full, window, "none").plot);
    for (const [bad, words] of [["0x1p+0,0x1p+0,0x0p+0,0x1p+0", "zero"], ["0x1p+1,0x1p+0,0x0p+0,0x1p+0", "negative"],
      ["inf,0x1p+0,0x0p+0,0x1p+0", "not finite"]]) {
      await open(`#lab?${query}&zoom-phase=${bad}`);
      const errors = await page.$$eval("[data-lab-error]", (all) =>
        all.map((node) => [node.getAttribute("data-lab-error"), node.textContent]));
      check(errors.length === 1 && errors[0][0] === "zoom" && errors[0][1].includes(words),
        `zoom: the window ${bad} in a link shows ${JSON.stringify(errors)}, not a zoom message with "${words}"`);
      check(await count("a[data-lab-method]") === chosen.length && await count("#lab canvas") >= 3,
        `zoom: the window ${bad} in a link lost the runs or the plots`);
      await expectShown(`the refused window ${bad}`, "phase", full);
    }
  }

  // The first experiment, on a fresh load: the page's own, and its size.
  await open("");
  if (!single) {
    benchmarks.push(`transfer size of the page: ${(transferred / 1024).toFixed(0)} KiB in ${loaded.length} files ` +
      `(the lab's module ${(loaded.find(([url]) => url.endsWith("slopes-lab.wasm")) || [0, 0])[1] / 1024 | 0} KiB)`);
  }
  const [firstModel, firstMethods, firstSteps] = choices.first.split("&").map((field) => field.split("=")[1]);
  await compareWithNative("the first experiment", firstModel, firstMethods.split(","), firstSteps);

  // Each model at its program's own count, opened as a link: each program's
  // run is its kept "1.txt", and each table row begins with its console row.
  // A model no program runs (the stiff decay) has its own case below.
  for (const model of models) {
    const programs = list.programs.filter((program) => program.model === model.id);
    if (programs.length === 0) continue;
    const chosen = programs.map((program) => program.method);
    await open(`#lab?model=${model.id}&methods=${chosen.join(",")}&steps=${model.steps}`);
    await compareWithNative(`${model.id} at its own count`, model.id, chosen, model.steps);
    for (const program of programs) {
      const download = await downloadOf(page, `a[data-lab-method="${program.method}"]`);
      const kept = await readFile(join(expected, program.name, "1.txt"));
      check(sameBytes(download, kept), `${program.name}: the lab's run is not its kept 1.txt`);
      const rows = (await readFile(join(expected, program.name, "console.txt"), "utf8")).split("\n").slice(3, -1);
      const shown = await text(`pre[data-lab-table="${program.method}"]`);
      const table = shown.split("\n").slice(1, -1);
      check(rows.length === table.length && rows.every((row, i) => table[i].startsWith(row)),
        `${program.name}: the lab's table rows do not begin with its console rows`);
    }
  }

  // The stiff decay below explicit Euler's bound: at half its own count,
  // h = 1/15 and z = hλ = -10/3 lie outside |1 + z| <= 1, so y0 flips sign
  // every step and grows (by 7/3 a step); the page says so, and that the
  // method is stable from 25 steps up.
  const stiff = models.find((model) => model.id === "stiff-decay");
  check(stiff !== undefined && list.models["stiff-decay"]?.program === "-",
    "the stiff decay is not among the lab's models as a model no program runs");
  if (stiff) {
    const half = String(Number(stiff.steps) / 2);
    await open(`#lab?model=stiff-decay&methods=euler&steps=${half}`);
    await compareWithNative("explicit Euler on the stiff decay below its bound", "stiff-decay", ["euler"], half);
    const verdict = await page.$eval('[data-lab-stability][data-lab-method="euler"]', (node) => node.textContent);
    check(verdict.startsWith("outside: ") && verdict.includes("explicit Euler is stable from 25 steps up"),
      `explicit Euler on the stiff decay at ${half} steps: the stability verdict reads ${verdict}`);
    const download = await downloadOf(page, 'a[data-lab-method="euler"]');
    const y0 = native(slopesRuns, ["experiment", "euler", "stiff-decay", half]).toString().trim().split("\n")
      .map((row) => Number(row.trim().split(/\s+/)[1]));
    check(sameBytes(download, native(slopesRuns, ["experiment", "euler", "stiff-decay", half])) &&
      y0.length === Number(half) + 1 && y0.slice(1).every((y, i) => Math.sign(y) === -Math.sign(y0[i])) &&
      Math.abs(y0[y0.length - 1]) > 1000 * Math.abs(y0[0]),
    `explicit Euler on the stiff decay at ${half} steps neither flips sign each step nor grows: ${y0}`);
  }

  // Through the controls: every method on the first model at its count x 2^3.
  const first = models[0];
  const eighth = countAt(first, 3);
  await setControls(first.id, methods, eighth.steps, true);
  await click();
  const hashes = await compareWithNative("the controls, every method", first.id, methods, eighth.steps);
  // From the lab's heading to the end of its plots, in the page's coordinates.
  const clip = await page.evaluate(() => {
    const lab = document.getElementById("lab").getBoundingClientRect();
    const plots = document.querySelector("#lab .lab-plots").getBoundingClientRect();
    return { x: lab.left + scrollX, y: lab.top + scrollY, width: lab.width, height: plots.bottom - lab.top + 8 };
  });
  if (screenshot !== "-") await page.screenshot({ path: screenshot, clip });
  const sharedLink = await page.$eval("[data-lab-link]", (input) => input.value);
  check(sharedLink.startsWith(`${base}#lab?model=${first.id}&`), `the link to copy is ${sharedLink}`);
  check(await page.evaluate(() => location.href) === sharedLink, "the address is not the link to copy");

  // A typed count on the last model with the first and last methods.
  const last = models[models.length - 1];
  const some = [methods[0], methods[methods.length - 1]].filter((m, i, all) => all.indexOf(m) === i);
  await setControls(last.id, some, "1000", false);
  await click();
  await compareWithNative("the controls, a typed count", last.id, some, "1000");
  // The slider: a typed count that is not offered stays as typed, the
  // slider at the nearest offered below; an arrow key moves it one
  // offered count up and runs at once, the address following.
  const offered = last.counts.map((count) => count.steps);
  const below = offered.filter((count) => Number(count) <= 1000).length - 1;
  const slid = async () => page.evaluate(() => ({ steps: document.querySelector('[data-lab-control="steps"]').value,
    slider: document.querySelector("[data-lab-slider]").value, address: location.href }));
  let position = await slid();
  check(position.steps === "1000" && position.slider === String(below),
    `the slider with the typed count 1000: ${JSON.stringify(position)}, not at ${below}`);
  await notReady();
  await page.focus("[data-lab-slider]");
  await page.keyboard.press("ArrowRight");
  await ready();
  position = await slid();
  check(position.steps === offered[below + 1] && position.slider === String(below + 1) &&
    position.address.includes(`steps=${offered[below + 1]}`) && (await problems()).length === 0,
  `the slider moved right: ${JSON.stringify(position)}, not ${offered[below + 1]} steps run`);
  await compareWithNative("the slider moved right", last.id, some, offered[below + 1]);
  {
    // A benchmark, asserted by nothing: a slider move to every plot
    // redrawn, from 2^2 to 2^3 times the first model's count, every method.
    const before = countAt(first, 2);
    await setControls(first.id, methods, before.steps, true);
    await click();
    await notReady();
    await page.evaluate(() => performance.clearMarks());
    await page.focus("[data-lab-slider]");
    await page.keyboard.press("ArrowRight");
    await ready();
    const slideMarks = await marksNow();
    const now = await slid();
    check(now.steps === countAt(first, 3).steps, `the slider from ${before.steps} steps moved to ${now.steps}`);
    benchmarks.push(`slider move to every plot drawn, ${methods.length} methods, ${now.steps} steps (${first.id}): ` +
      `${(slideMarks["lab-plots-drawn"] - slideMarks["lab-click"]).toFixed(0)} ms`);
    await setControls(last.id, some, offered[below + 1], false);
    await click();
  }

  // The direction field: its grey marks in the phase plane, gone when
  // the box is cleared, back when it is ticked (the dashed truth's soft
  // edges hold greys of that shade too: the field's are counted as the
  // difference).
  const fieldPixels = async () => (await plotColours(page, "#lab .lab-plots", { field: "#b8b8b8" }))
    .find(({ plot }) => plot === "phase").counts.field;
  const withField = await fieldPixels();
  await page.evaluate(() => performance.clearMarks());
  await page.$eval("[data-lab-field]", (box) => box.click());
  const fieldMarks = await marksNow();
  benchmarks.push(`direction field hidden to the phase plane redrawn, ${some.length} methods, ${offered[below + 1]} ` +
    `steps (${last.id}): ${(fieldMarks["lab-field-drawn"] - fieldMarks["lab-field-asked"]).toFixed(0)} ms`);
  const withoutField = await fieldPixels();
  await page.$eval("[data-lab-field]", (box) => box.click());
  check(withField > withoutField + 300 && await fieldPixels() === withField,
    `the direction field: ${withField} grey pixels shown, ${withoutField} hidden`);

  // Each plot saved as PNG at twice its pixels and as SVG that parses and
  // holds its title, named after the experiment and the plot.
  const viewNow = await page.evaluate(() => document.getElementById("lab").labView);
  for (const plot of viewNow.plots) {
    for (const kind of ["png", "svg"]) {
      const selector = `a[data-lab-export="${kind}"][data-lab-plot="${plot.id}"]`;
      await page.$eval(selector, (link) => link.focus());
      await page.waitForFunction((s) => document.querySelector(s).dataset.ready === "1", {}, selector);
      const saved = await downloadOf(page, selector);
      check(saved.name === `${viewNow.model}-${viewNow.steps}-${plot.id}.${kind}`,
        `the ${kind} of ${plot.id} is named ${saved.name}`);
      if (kind === "png") {
        const size = saved.bytes && saved.bytes.toString("latin1", 1, 4) === "PNG" ?
          [saved.bytes.readUInt32BE(16), saved.bytes.readUInt32BE(20)] : null;
        check(size && size[0] === 2 * plot.width && size[1] === 2 * plot.height,
          `the PNG of ${plot.id} is ${size}, not twice ${plot.width} x ${plot.height}`);
      } else {
        const parsed = await page.evaluate((text) => {
          const doc = new DOMParser().parseFromString(text, "image/svg+xml");
          return { error: doc.querySelector("parsererror") !== null, title: doc.querySelector("svg > title")?.textContent };
        }, saved.bytes.toString("utf8"));
        check(!parsed.error && parsed.title === plot.title, `the SVG of ${plot.id}: ${JSON.stringify(parsed)}`);
      }
    }
  }

  // Printed on A4 (718 CSS pixels between the margins), no column of the
  // lab's tables is cut.
  const canPrint = await page.emulateMediaType("print").then(() => true, () => false);
  if (canPrint) {
    await page.setViewport({ width: 718, height: 1000 });
    const printed = await page.$$eval("#lab pre", (all) => all.map((pre) => [pre.scrollWidth, pre.clientWidth,
      document.getElementById("lab").clientWidth]));
    check(printed.length > 0 && printed.every(([scroll, , page]) => scroll <= page),
      `printed on A4, tables wider than the page: ${JSON.stringify(printed)}`);
    await page.emulateMediaType(null);
    await page.setViewport({ width: 1400, height: 900 });
  } else {
    console.log(`${browserName}: the driver cannot show the page as printed; Chromium checks it`);
  }

  // The step view, opened by its address: each stage of step n of each run
  // where slopes-runs stages takes it, bit for bit, and the step's end the
  // run's next state; "next" moves to n + 1 and the address follows; an n
  // outside the run is named beside its field, nothing else lost.
  const stepRun = "model=rotation&methods=euler,modified-euler,runge-kutta&steps=12";
  const stepReady = () => page.waitForFunction(() => document.body.dataset.labStepReady === "1", { timeout: 60000 });
  const checkStep = async (n) => {
    await stepReady();
    const shownStages = await page.$$eval("[data-lab-stage]", (all) => all.map((row) =>
      [row.dataset.labMethod, row.dataset.labStageIndex, row.dataset.labPoint, row.dataset.labSlope].join(" ")));
    const shownNext = await page.$$eval("[data-lab-next]", (all) => all.map((p) =>
      `${p.dataset.labMethod} ${p.dataset.labState}`));
    const wantStages = [];
    const wantNext = [];
    for (const method of methods) {
      const lines = native(slopesRuns, ["stages", method, "rotation", "12", String(n)]).toString().trim().split("\n");
      for (const line of lines.filter((l) => l.startsWith("stage "))) {
        const [, index, , y0, y1, f0, f1] = line.split(" ");
        wantStages.push(`${method} ${index} ${y0},${y1} ${f0},${f1}`);
      }
      const [, t, y0, y1] = lines.find((l) => l.startsWith("next ")).split(" ");
      wantNext.push(`${method} ${t},${y0},${y1}`);
    }
    check(JSON.stringify(shownStages) === JSON.stringify(wantStages),
      `step ${n}'s stages: ${JSON.stringify(shownStages)}, not ${JSON.stringify(wantStages)}`);
    check(JSON.stringify(shownNext) === JSON.stringify(wantNext),
      `step ${n}'s ends: ${JSON.stringify(shownNext)}, not ${JSON.stringify(wantNext)}`);
    check((await page.evaluate(() => location.href)).endsWith(`&view=step&n=${n}`),
      `the address of step ${n}: ${await page.evaluate(() => location.href)}`);
  };
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await open(`#lab?${stepRun}&view=step&n=0`);
  await checkStep(0);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; performance.clearMarks(); });
  await page.$eval('[data-lab-step-go="next"]', (button) => button.click());
  await checkStep(1);
  // A benchmark, asserted by nothing: from "next" to the step drawn.
  const stepMarks = await marksNow();
  benchmarks.push(`next step to the step drawn, 3 methods, 12 steps (rotation): ` +
    `${(stepMarks["lab-step-drawn"] - stepMarks["lab-step-asked"]).toFixed(0)} ms`);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; performance.clearMarks(); });
  await page.focus("[data-lab-step-view] [data-lab-step-go=\"next\"]");
  await page.keyboard.press("ArrowLeft");
  await checkStep(0);
  const backMarks = await marksNow();
  benchmarks.push(`previous step (the left arrow key) to the step drawn, 3 methods, 12 steps (rotation): ` +
    `${(backMarks["lab-step-drawn"] - backMarks["lab-step-asked"]).toFixed(0)} ms`);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await page.$eval('[data-lab-step-go="next"]', (button) => button.click());
  await checkStep(1);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await page.$eval('[data-lab-step-go="last"]', (button) => button.click());
  await checkStep(11);
  await page.evaluate(() => { document.body.dataset.labStepReady = "0"; });
  await page.$eval('[data-lab-control="n"]', (input) => { input.value = "12"; });
  await page.$eval('[data-lab-step-go="typed"]', (button) => button.click());
  await stepReady();
  const stepProblems = await page.$$eval("[data-lab-error]", (all) =>
    all.map((node) => [node.getAttribute("data-lab-error"), node.textContent]));
  check(stepProblems.length === 1 && stepProblems[0][0] === "n" && stepProblems[0][1].includes("from 0 to 11") &&
    await count("[data-lab-stage]") > 0, `n = 12 of 12 steps: the lab shows ${JSON.stringify(stepProblems)}`);

  // One step of every method: each run's error is one point on a log scale
  // (its start's is 0), drawn, not an empty plot.
  await open(`#lab?model=${first.id}&methods=${methods.join(",")}&steps=1`);
  await checkPlots("one step of every method", methods);

  // The link with the runs' hashes, opened afresh: "yes" for each run; with
  // one hash changed, "no" for that run with both hashes shown.
  const verdicts = async () => Object.fromEntries(await page.$$eval("[data-lab-verdict]", (all) =>
    all.map((node) => [node.dataset.labMethod, node.textContent])));
  await open(sharedLink.slice(base.length));
  let said = await verdicts();
  for (const method of methods) {
    check((said[method] || "").startsWith("yes"), `the shared link: ${method} says "${said[method]}", not yes`);
  }
  const shaField = /sha=([^&]*)/.exec(sharedLink)[1];
  const shown = Object.fromEntries(shaField.split(",").map((pair) => pair.split(":")));
  const changed = methods[methods.length - 1];
  const tampered = shown[changed].replace(/^./, (c) => (c === "0" ? "1" : "0"));
  await open(sharedLink.slice(base.length).replace(shown[changed], tampered));
  said = await verdicts();
  // Each hash in its place: the link's first, then the run's.
  check((said[changed] || "").startsWith(`no: the link says ${tampered}, this run gave ${shown[changed]}`),
    `a changed hash: ${changed} says "${said[changed]}"`);
  for (const method of methods.filter((m) => m !== changed)) {
    check((said[method] || "").startsWith("yes"), `a changed hash of another run: ${method} says "${said[method]}"`);
  }
  // The first and last runs' hashes swapped: "no" for both, each with the
  // hash its own run gave.
  if (methods.length > 1) {
    const [a, b] = [methods[0], methods[methods.length - 1]];
    const swapped = shaField.split(",").map((pair) => {
      const [method] = pair.split(":");
      return method === a ? `${a}:${shown[b]}` : method === b ? `${b}:${shown[a]}` : pair;
    }).join(",");
    await open(sharedLink.slice(base.length).replace(shaField, swapped));
    said = await verdicts();
    for (const [method, other] of [[a, b], [b, a]]) {
      check((said[method] || "").startsWith(`no: the link says ${shown[other]}, this run gave ${shown[method]}`),
        `hashes swapped between ${a} and ${b}: ${method} says "${said[method]}"`);
    }
    for (const method of methods.filter((m) => m !== a && m !== b)) {
      check((said[method] || "").startsWith("yes"), `hashes swapped between others: ${method} says "${said[method]}"`);
    }
  }
  check(Object.keys(hashes).length === methods.length, "not every run was downloaded");

  // Bad input: the message beside its control (and tied to it for a screen
  // reader), nothing run, the page alive. A bad control keeps the results,
  // the link and the address of the experiment before it, together; a bad
  // address shows no results.
  const programTables = await count('pre[data-stream="console"]');
  const showing = async () => ({ address: await page.evaluate(() => location.href),
    link: await page.$eval("[data-lab-link]", (input) => input.value),
    runs: await page.$$eval("a[data-lab-method]", (all) => all.map((a) => a.getAttribute("download")).join()) });
  const expectProblem = async (what, field, words, before = null) => {
    await ready();
    const errors = await page.$$eval("[data-lab-error]", (all) =>
      all.map((node) => [node.getAttribute("data-lab-error"), node.textContent, node.id]));
    check(errors.length === 1 && errors[0][0] === field && words.every((w) => errors[0][1].includes(w)),
      `${what}: the lab shows ${JSON.stringify(errors)}, not a ${field} message with ${JSON.stringify(words)}`);
    if (errors.length === 1) {
      const described = await page.$$eval(`[aria-describedby="${errors[0][2]}"]`, (all) => all.length);
      check(errors[0][2] !== "" && described > 0, `${what}: the message is tied to no control (aria-describedby)`);
    }
    if (before) {
      const now = await showing();
      check(now.address === before.address && now.link === before.link && now.runs === before.runs &&
        now.link === now.address, `${what}: the results, link and address were ${JSON.stringify(before)}, ` +
        `now ${JSON.stringify(now)}`);
    } else {
      check(await count("a[data-lab-method], #lab canvas") === 0, `${what}: something ran`);
    }
    check(await count('pre[data-stream="console"]') === programTables, `${what}: the programs' panels changed`);
  };
  await open("");
  const firstShown = await showing();
  check(firstShown.runs !== "" && firstShown.link === firstShown.address,
    `the first experiment: ${JSON.stringify(firstShown)}`);
  const typed = [
    ["", ["none given"]], ["0", ["no step"]], ["-5", ["negative"]], ["1.5", ["not a whole number"]],
    ["abc", ["not a whole number"]], ["1000001", ["above 1000000"]],
    ["99999999999999999999999", ["above 1000000"]],
  ];
  for (const [steps, words] of typed) {
    await setControls(first.id, methods, steps, false);
    await click();
    await expectProblem(`the typed count "${steps}"`, "steps", words, firstShown);
  }
  await setControls(first.id, [], first.steps, false);
  await click();
  await expectProblem("no method chosen", "methods", ["none chosen"], firstShown);
  const hex = "ab".repeat(32);
  const links = [
    ["", "link", ["nothing after"]],
    [`model=pendulum&methods=${methods[0]}&steps=10`, "model", ["pendulum"]],
    [`model=${first.id}&steps=10`, "methods", ["missing"]],
    [`model=${first.id}&methods=leapfrog&steps=10`, "methods", ["leapfrog"]],
    [`model=${first.id}&methods=${methods[0]},${methods[0]}&steps=10`, "methods", ["twice"]],
    [`model=${first.id}&methods=${methods[0]}`, "steps", ["missing"]],
    [`model=${first.id}&methods=${methods[0]}&steps=ten`, "steps", ["not a whole number"]],
    [`model=${first.id}&methods=${methods[0]}&steps=10&sha=${methods[0]}:abc`, "sha", ["64 hexadecimal"]],
    [`model=${first.id}&methods=${methods[0]}&steps=10&sha=${methods[0]}:${hex}z`, "sha", ["64 hexadecimal"]],
    [`model=${first.id}&methods=${methods[0]}&steps=10&sha=leapfrog:${hex}`, "sha", ["leapfrog"]],
    [`model=${first.id}&methods=${methods[0]}&steps=10&sha=${hex}`, "sha", ["METHOD:HASH"]],
    [`model=${first.id}&methods=${methods[0]}&steps=10&colour=red`, "link", ["colour"]],
    [`model=${first.id}&model=${first.id}&methods=${methods[0]}&steps=10`, "link", ["twice"]],
    [`model${first.id}`, "link", ["name=value"]],
  ];
  for (const [query, field, words] of links) {
    await notReady();
    await page.evaluate((hash) => { location.hash = hash; }, `#lab?${query}`);
    await expectProblem(`the link "#lab?${query}"`, field, words);
  }
  // A long bad value wraps inside a phone's width.
  await page.setViewport({ width: 390, height: 844 });
  for (const query of [`model=${first.id}&methods=${methods[0]}&steps=${"9".repeat(41)}`,
    `model=${first.id}&methods=${methods[0]}&steps=10&sha=${"ab".repeat(40)}`]) {
    await notReady();
    await page.evaluate((hash) => { location.hash = hash; }, `#lab?${query}`);
    await ready();
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    check((await problems()).length === 1 && width <= 390,
      `at 390 px the link "#lab?${query.slice(0, 40)}…" makes the page ${width} px wide`);
  }
  await page.setViewport({ width: 1400, height: 900 });
  // And then the lab still runs.
  await setControls(first.id, methods, first.steps, true);
  await click();
  check((await problems()).length === 0 && await count("a[data-lab-method]") === methods.length,
    "after the bad input the lab does not run again");

  // A long run shows its progress while it writes its "1.txt", then says
  // that it takes the hash, and only then is ready: each phase as it is.
  await setControls(first.id, [methods[0]], choices.most, false);
  await notReady();
  await page.evaluate(() => {
    window.labNotes = [];
    new MutationObserver(() => {
      const note = document.querySelector("#lab .lab-results progress + *");
      if (note && window.labNotes[window.labNotes.length - 1] !== note.textContent) window.labNotes.push(note.textContent);
    }).observe(document.getElementById("lab"), { subtree: true, childList: true, characterData: true });
  });
  await page.$eval("[data-lab-run]", (button) => button.click());
  await ready();
  // Every change of the note was recorded as it came (a poll could miss
  // them on a loaded machine): rows part-way, all rows, then the hash.
  const notes = await page.evaluate(() => window.labNotes);
  const partWay = notes.findIndex((note) => {
    const rows = /(\d+) of (\d+) rows/.exec(note);
    return rows !== null && Number(rows[1]) < Number(rows[2]);
  });
  check(partWay >= 0, `a long run showed no progress: ${JSON.stringify(notes.slice(0, 3))}`);
  const written = notes.findIndex((note) => /(\d+) of \1 rows/.test(note));
  const hashing = notes.findIndex((note) => note.includes("taking its SHA-256"));
  check(written >= 0 && hashing > written,
    `a long run's phases: ${JSON.stringify(notes.slice(-3))}, not the rows written and then the hash`);
  await page.$eval("[data-lab-copy]", (button) => button.click());
  await page.waitForFunction(() => document.querySelector(".lab-link [role=status]").textContent !== "");

  await checkZoom(first.id, methods, eighth.steps);

  // The benchmark: medians of three clicks each.
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const highest = countAt(first, 7);
  const times = { all: [], million: [] };
  for (let i = 0; i < 3; i += 1) {
    await setControls(first.id, methods, highest.steps, true);
    times.all.push(await click());
  }
  await checkPlots("every method at the count x 2^7", methods);
  for (let i = 0; i < 3; i += 1) {
    await setControls(first.id, [methods[0]], choices.most, false);
    times.million.push(await click());
  }
  await compareWithNative(`${choices.most} steps`, first.id, [methods[0]], choices.most);
  for (const [what, runs] of [[`every method, ${highest.steps} steps (${first.id})`, times.all],
    [`${methods[0]}, ${choices.most} steps (${first.id})`, times.million]]) {
    benchmarks.push(`click to every plot drawn, ${what}: ${median(runs.map((r) => r.plots)).toFixed(0)} ms ` +
      `(every download ready: ${median(runs.map((r) => r.downloads)).toFixed(0)} ms), median of ${runs.length}`);
  }
} finally {
  await browser.close();
  if (server) server.close();
}

for (const line of benchmarks) console.log(`benchmark (${browserName}, ${form}): ${line}`);
if (checks.count() > 0) {
  console.log(`lab (${browserName}, ${form}): ${checks.count()} failed`);
  process.exit(1);
}
console.log("lab: every table, view and download is the native tools' bytes, links reproduce, bad input is named " +
  `(${browserName}, ${form})`);
