// Negative controls of the browser tests' own helpers: each must reject
// the fault it exists to see, or every test built on it proves nothing.
//   - sameBytes: a download one byte off and of the same size differs,
//     whether its bytes or only its size and hash came back;
//   - watchedPage: an error on the browser's console, an uncaught
//     exception and a request outside the page's folder are each counted
//     as a failure, and a quiet page is not;
//   - failures: a failed check is counted, a passing one is not.
// Usage: node web/test/controls.mjs BROWSER
import { failures, launch, sameBytes, sha256, watchedPage } from "./driver.mjs";

const [browserName] = process.argv.slice(2);
if (!browserName) {
  console.log("usage: node web/test/controls.mjs BROWSER");
  process.exit(2);
}
const checks = failures(`controls (${browserName})`);
const check = (condition, message) => checks.check(condition, message);
// What a page under control is found to do, kept quiet: it is expected.
const recorder = () => {
  const said = [];
  return { fail: (message) => said.push(message), check(c, m) { if (!c) this.fail(m); },
    count: () => said.length, said };
};

// The bytes: a one-byte change that keeps the size.
const kept = Buffer.from("           0.000000        10000.000000            0.000000\n");
const changed = Buffer.from(kept);
changed[kept.length - 2] = "1".charCodeAt(0);
check(sameBytes({ bytes: Buffer.from(kept), size: kept.length, sha256: sha256(kept) }, kept),
  "sameBytes: the same bytes differ");
check(!sameBytes({ bytes: changed, size: changed.length, sha256: sha256(changed) }, kept),
  "sameBytes: a one-byte change of the same size passes");
check(sameBytes({ bytes: null, size: kept.length, sha256: sha256(kept) }, kept),
  "sameBytes by hash: the same bytes differ");
check(!sameBytes({ bytes: null, size: changed.length, sha256: sha256(changed) }, kept),
  "sameBytes by hash: a one-byte change of the same size passes");

// The failures' count itself.
const counted = failures("a control's own checks");
const log = console.log;
const lines = [];
console.log = (line) => lines.push(line);
counted.check(true, "a passing check");
const afterPass = counted.count();
counted.check(false, "a failing check");
console.log = log;
check(afterPass === 0, "failures: a passing check was counted");
check(counted.count() === 1 && lines.join() === "FAIL: a control's own checks: a failing check",
  `failures: a failing check was counted ${counted.count()} times and said as ${JSON.stringify(lines)}`);

// A watched page: each fault alone in a page of its own, then a quiet one.
const pages = [
  ["an error on the console", "console.error('broken on purpose');", true],
  ["an uncaught exception", "setTimeout(() => { throw new Error('thrown on purpose'); });", true],
  ["a request outside the page's folder", "document.write('<img src=\"http://127.0.0.1:49151/elsewhere\">');", true],
  ["a quiet page", "console.log('a line, no error');", false],
];
const browser = await launch(browserName);
try {
  for (const [what, script, faulty] of pages) {
    const seen = recorder();
    const page = await watchedPage(browser, seen, "data:");
    const html = `<!doctype html><title>control</title><script>${script}</script>`;
    await page.goto(`data:text/html,${encodeURIComponent(html)}`);
    // The page's events arrive after the load: wait for the fault to be
    // counted, or for the quiet page's line to show that its events came.
    for (let tries = 0; tries < 100 && seen.count() === 0 && !(!faulty && page.consoleLines); tries += 1) {
      await new Promise((resolve) => { setTimeout(resolve, 100); });
    }
    check((seen.count() > 0) === faulty,
      `watchedPage: ${what} ${faulty ? "passed unseen" : `was called a failure: ${seen.said}`}`);
    await page.close();
  }
} finally {
  await browser.close();
}

if (checks.count() > 0) {
  console.log(`controls (${browserName}): ${checks.count()} failed`);
  process.exit(1);
}
console.log(`controls (${browserName}): the byte comparison, the failures' count and the watched page each ` +
  "reject their fault");
