// node bench/lab-run.mjs SLOPES_LAB SLOPES_LAB_WASM [ROUNDS]: the processor
// time of one lab trajectory of 10^6 steps (every row of "1.txt" written to
// a file), natively and as the page's WebAssembly module under node's WASI,
// as a Markdown table. The module's time is its run's alone, as in the
// page's worker, which compiles the module once: node's start and the
// module's compilation are not counted (they cost more than the run). The
// fastest of ROUNDS (5 unless given) is shown. A benchmark: it asserts nothing but
// that both wrote the same bytes.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { openSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { WASI } from "node:wasi";

const [native, wasm, roundsText] = process.argv.slice(2);
if (!wasm) {
  console.error("usage: node bench/lab-run.mjs SLOPES_LAB SLOPES_LAB_WASM [ROUNDS]");
  process.exit(2);
}
const rounds = Number(roundsText || 5);
const scratch = join(tmpdir(), `lab-run-${process.pid}.txt`);
const hash = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");

// The child's processor time, from bash's `times` after it ran.
function nativeRun(args, out) {
  const result = spawnSync("bash", ["-c", '"$@" >"$OUT"; times', "bash", native, ...args],
    { env: { ...process.env, OUT: out }, encoding: "utf8" });
  if (result.status !== 0) throw new Error(`${native} ${args.join(" ")}: ${result.stderr}`);
  const [, user, system] = result.stdout.trim().split("\n").pop().match(/^(\S+) (\S+)$/) || [];
  const seconds = (text) => { const [, m, s] = /(\d+)m([\d.]+)s/.exec(text); return 60 * m + Number(s); };
  return seconds(user) + seconds(system);
}

// Each module run in a node of its own (one WASI instance a process, as
// node's WASI expects), which prints the processor time of start() alone.
function wasmRun(args, out) {
  const result = spawnSync(process.execPath, ["--no-warnings", fileURLToPath(import.meta.url), "--one", wasm, out,
    ...args], { encoding: "utf8" });
  if (result.status !== 0) throw new Error(`${wasm} ${args.join(" ")}: status ${result.status}: ${result.stderr}`);
  return Number(result.stdout);
}

if (native === "--one") {
  const [, module, out, ...args] = process.argv.slice(2);
  const compiled = await WebAssembly.compile(readFileSync(module));
  const fd = openSync(out, "w");
  const wasi = new WASI({ version: "preview1", args: ["slopes-lab", ...args], env: {}, stdout: fd,
    returnOnExit: true });
  const instance = new WebAssembly.Instance(compiled, wasi.getImportObject());
  const before = process.cpuUsage();
  const status = wasi.start(instance);
  const used = process.cpuUsage(before);
  if (status !== 0) process.exit(status);
  process.stdout.write(String((used.user + used.system) / 1e6));
  process.exit(0);
}

console.log(`| one lab trajectory, processor time (the fastest of ${rounds}) | native | WebAssembly, node ` +
  `${process.version} | ratio (goal ≤ 1.5×) |`);
console.log("|---|---|---|---|");
try {
  for (const args of [["trajectory", "euler", "rotation", "1000000"], ["trajectory", "runge-kutta", "rotation", "1000000"],
    ["trajectory", "runge-kutta", "cubic-oscillator", "1000000"]]) {
    const times = { native: [], wasm: [] };
    let same = true;
    for (let i = 0; i < rounds; i += 1) {
      times.native.push(nativeRun(args, scratch));
      const kept = hash(scratch);
      times.wasm.push(wasmRun(args, scratch));
      same &&= hash(scratch) === kept;
    }
    if (!same) throw new Error(`${args.join(" ")}: the module's bytes are not the native tool's`);
    const [n, w] = [Math.min(...times.native), Math.min(...times.wasm)];
    console.log(`| \`slopes-lab ${args.join(" ")}\` | ${(n * 1000).toFixed(0)} ms | ${(w * 1000).toFixed(0)} ms | ` +
      `${(w / n).toFixed(2)}× |`);
  }
} catch (error) {
  console.error(`lab-run: ${error.message}`);
  process.exitCode = 1;
} finally {
  rmSync(scratch, { force: true });
}
