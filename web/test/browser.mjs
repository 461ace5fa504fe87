// node web/test/browser.mjs SITE EXPECTED SCREENSHOT: loads the page built
// in SITE from a loopback server into Debian's chromium (headless, driven by
// playwright-core), waits until every run has finished, and requires each
// program's console table and downloaded "1.txt" to be the bytes kept in
// EXPECTED, no failure message, no error on the browser's console, no
// request outside the page's own origin, and every plotted line drawn.
// Saves a screenshot of the whole page to SCREENSHOT.
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const [site, expected, screenshot] = process.argv.slice(2);
// The list the page was built with: the runs tool's.
const list = JSON.parse(await readFile(join(site, "programs.json"), "utf8"));
const programs = list.programs.map((program) => program.name);
// A rotation program shows its phase plane and its radius error; any other
// its y0 and y1 against t.
const expectedPlots = list.programs.reduce((sum, program) => sum + (program.model === "rotation" ? 2 : 1), 0);
const failures = [];
const fail = (message) => {
  console.log(`FAIL: ${message}`);
  failures.push(message);
};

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
  acceptDownloads: true,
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
  page.on("requestfailed", (request) => fail(`request failed: ${request.url()}`));
  page.on("response", (response) => {
    if (response.status() >= 400) fail(`HTTP ${response.status()} for ${response.url()}`);
  });

  await page.goto(`${origin}/`);
  await page.waitForFunction(() => document.body.dataset.ready === "1", null, { timeout: 60000 });
  // The lab's first runs too: nothing of the page is still at work when it
  // is shot and closed.
  await page.waitForFunction(() => document.body.dataset.labReady === "1", null, { timeout: 60000 });

  for (const text of await page.locator('[data-stream="failure"]').allTextContents()) {
    fail(`the page shows a failure: ${text}`);
  }
  // Every table and every download on the page, and one of each per program.
  const tables = page.locator('pre[data-stream="console"]');
  const shownTables = await tables.evaluateAll((all) => all.map((pre) => pre.dataset.program));
  const links = page.locator('a[data-stream="file"]');
  const shownLinks = await links.evaluateAll((all) => all.map((a) => a.dataset.program));
  for (const [what, shown] of [["console tables", shownTables], ["downloads", shownLinks]]) {
    if ([...shown].sort().join() !== [...programs].sort().join()) fail(`the page shows ${what} of [${shown}]`);
  }
  for (let i = 0; i < shownTables.length; i += 1) {
    const name = shownTables[i];
    const kept = await readFile(join(expected, name, "console.txt"), "utf8").catch(() => null);
    if ((await tables.nth(i).textContent()) !== kept) fail(`${name}: the console table differs from the kept one`);
  }
  for (let i = 0; i < shownLinks.length; i += 1) {
    const name = shownLinks[i];
    const link = links.nth(i);
    if ((await link.getAttribute("download")) !== "1.txt") fail(`${name}: the link does not download "1.txt"`);
    const [download] = await Promise.all([page.waitForEvent("download"), link.click()]);
    const file = await readFile(await download.path());
    const kept = await readFile(join(expected, name, "1.txt")).catch(() => null);
    if (download.suggestedFilename() !== "1.txt") fail(`${name}: the download is named ${download.suggestedFilename()}`);
    if (kept === null || !file.equals(kept)) fail(`${name}: the downloaded 1.txt differs from the kept one`);
  }

  // Each line of each plot must have put pixels of its own colour inside
  // the plot's area (the legend's swatch, outside it, has them too); a plot
  // that drew axes alone has none there.
  const plots = await page.evaluate(() =>
    Array.from(document.querySelectorAll("#programs canvas"), (canvas) => {
      const chart = Chart.getChart(canvas);
      const { left, top, right, bottom } = chart.chartArea;
      const pixels = canvas.getContext("2d").getImageData(left, top, right - left, bottom - top).data;
      const lines = chart.data.datasets.map((dataset) => {
        const hex = dataset.borderColor;
        const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          if (pixels[i + 3] > 200 && want.every((value, k) => Math.abs(pixels[i + k] - value) < 24)) count += 1;
        }
        return { label: dataset.label, count };
      });
      return { title: canvas.getAttribute("aria-label"), lines };
    }),
  );
  if (plots.length !== expectedPlots) fail(`the page has ${plots.length} plots, not ${expectedPlots}`);
  for (const plot of plots) {
    for (const line of plot.lines) {
      if (line.count < 50) fail(`plot "${plot.title}": "${line.label}" drew ${line.count} pixels`);
    }
  }
  // The programs' part of the page; the lab's test shoots the lab.
  const bottom = await page.evaluate(() =>
    document.getElementById("programs").getBoundingClientRect().bottom + scrollY);
  await page.screenshot({ path: screenshot, fullPage: true, clip: { x: 0, y: 0, width: 1400, height: bottom } });
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}

if (failures.length > 0) {
  console.log(`browser: ${failures.length} failed`);
  process.exit(1);
}
console.log(`browser: every table and download is the kept bytes, every plot drew (chromium, ${origin})`);
