// What the browser tests share: Debian's browsers, driven through
// puppeteer-core (pinned in web/package-lock.json, no browser of its own):
// chromium through the DevTools protocol, firefox-esr through WebDriver
// BiDi. A failure is counted and said at once; the test goes on.
import { createHash } from "node:crypto";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

export const browsers = {
  chromium: { browser: "chrome", executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"] },
  firefox: { browser: "firefox", executablePath: "/usr/bin/firefox-esr", args: [],
    extraPrefsFirefox: { "browser.shell.checkDefaultBrowser": false, "app.update.enabled": false,
      "network.captive-portal-service.enabled": false, "datareporting.policy.dataSubmissionEnabled": false } },
};

export function failures(what) {
  const said = [];
  return {
    fail(message) {
      console.log(`FAIL: ${what}: ${message}`);
      said.push(message);
    },
    check(condition, message) {
      if (!condition) this.fail(message);
    },
    count: () => said.length,
  };
}

// For a page broken on purpose: its errors are what it is for.
export const expectedErrors = { fail() {}, check() {}, count: () => 0 };

export const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// Starts the named browser with a profile of its own, removed at close.
export async function launch(name) {
  const settings = browsers[name];
  if (!settings) throw new Error(`no browser named ${name}: chromium or firefox`);
  const profile = await mkdtemp(join(tmpdir(), `slopes-${name}-`));
  const browser = await puppeteer.launch({ ...settings, headless: true, userDataDir: profile,
    protocolTimeout: 600000, defaultViewport: null });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// A new tab of `width` x `height` CSS pixels at `scale` device pixels a
// pixel, watched: an error on the console, an uncaught exception or a
// request anywhere but under `allowed` (and blob: and data:) is a failure.
export async function watchedPage(browser, checks, allowed, { width = 1400, height = 900, scale = 1 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  page.setDefaultTimeout(180000);
  page.on("console", (message) => {
    if (message.type() === "error") checks.fail(`console error: ${message.text()}`);
    page.consoleLines = (page.consoleLines || 0) + 1;
  });
  page.on("pageerror", (error) => checks.fail(`uncaught error in the page: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(allowed) && !url.startsWith("blob:") && !url.startsWith("data:")) {
      checks.fail(`the page asked for something outside its folder: ${url}`);
    }
  });
  page.on("requestfailed", (request) => {
    if (!request.url().startsWith("blob:")) checks.fail(`request failed: ${request.url()}`);
  });
  page.on("response", (response) => {
    if (response.status() >= 400) checks.fail(`HTTP ${response.status()} for ${response.url()}`);
  });
  return page;
}

export async function waitFor(page, flag) {
  await page.waitForFunction((name) => document.body && document.body.dataset[name] === "1", {}, flag);
}

// What a download link offers: its name, and its bytes (base64 up to a few
// MB; beyond, their size and SHA-256 taken in the page), read through the
// link's own address as the browser would save it. A link made as it is
// approached (data-ready) is first focused, as the keyboard would, and
// read once it is made.
export async function downloadOf(page, selector) {
  const got = await page.$eval(selector, async (link) => {
    if (link.dataset.ready !== undefined || link.getAttribute("href") === "#") {
      link.dispatchEvent(new FocusEvent("focus"));
      while (link.dataset.ready !== "1") await new Promise((resolve) => { setTimeout(resolve, 10); });
    }
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    const hex = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    let base64 = null;
    if (bytes.length <= 4 << 20) {
      let binary = "";
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      base64 = btoa(binary);
    }
    return { name: link.getAttribute("download"), size: bytes.length, sha256: hex, base64 };
  });
  return { ...got, bytes: got.base64 === null ? null : Buffer.from(got.base64, "base64") };
}

// Whether a download holds exactly `expected`.
export function sameBytes(download, expected) {
  if (download.bytes !== null) return download.bytes.equals(expected);
  return download.size === expected.length && download.sha256 === sha256(expected);
}

// Each colour's pixels inside each plot's frame, under `root`: the
// legend's swatches are outside. Frames are in CSS pixels; a canvas holds
// labScale device pixels for each.
export async function plotColours(page, root, colours) {
  return page.evaluate((rootSelector, wanted) =>
    Array.from(document.querySelectorAll(`${rootSelector} canvas`), (canvas) => {
      const scale = Number(canvas.dataset.labScale || "1");
      const [left, top, width, height] = canvas.dataset.labFrame.split(",").map((v) => Number(v) * scale);
      const pixels = canvas.getContext("2d").getImageData(left, top, width, height).data;
      const counts = {};
      for (const [key, hex] of Object.entries(wanted)) {
        const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          if (want.every((value, k) => Math.abs(pixels[i + k] - value) < 24)) count += 1;
        }
        counts[key] = count;
      }
      return { plot: canvas.dataset.labPlot, label: canvas.getAttribute("aria-label"),
        role: canvas.getAttribute("role"), colours: canvas.dataset.labColours.split(","), counts };
    }), root, colours);
}
