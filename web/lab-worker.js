// The lab's worker: runs the lab's WebAssembly module (tools/lab, a WASI
// command) off the page's thread, so that a million steps never hold up
// the page. Each request runs the module once with its arguments:
//   {kind: "setup", module, references}   the compiled module, and the
//       shipped references as [name, bytes] pairs for its working folder
//   {id, kind: "json", args}              -> {id, json}: its output parsed
//   {id, kind: "trajectory", args}        -> {id, progress} while it writes,
//       {id, progress} with value null while it hashes, then
//       {id, bytes, sha256}: its output, handed over (not copied), and
//       the SHA-256 of it. The hash is taken off this thread, so that the
//       next request's run goes on beside it: the page asks for every
//       run's file at once.
// A run that fails answers {id, failure} with the module's own words.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "./vendor/browser_wasi_shim/index.js";

let module = null;
let references = [];

// Calls onLine for each whole line of a stream, as its bytes arrive.
function lineSink(onLine) {
  const decoder = new TextDecoder();
  let pending = "";
  return new ConsoleStdout((bytes) => {
    pending += decoder.decode(bytes, { stream: true });
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) onLine(line);
  });
}

// The module's standard output, gathered in one buffer as it is written:
// each write copied once, from the module's memory straight to its place.
// `expected`, the bytes it is likely to come to, sizes the buffer first;
// beyond, it doubles.
class Gathered {
  constructor(expected) {
    this.buffer = new Uint8Array(expected);
    this.length = 0;
  }

  add(piece) {
    if (this.length + piece.length > this.buffer.length) {
      const grown = new Uint8Array(Math.max(2 * this.buffer.length, this.length + piece.length));
      grown.set(this.buffer.subarray(0, this.length));
      this.buffer = grown;
    }
    this.buffer.set(piece, this.length);
    this.length += piece.length;
  }

  bytes() {
    return this.buffer.subarray(0, this.length);
  }
}

// The WASI layer's fd_write, but for standard output, whose pieces go from
// the module's memory into `out` without the copy the layer makes of each.
function writesInto(wasi, out) {
  const layers = wasi.wasiImport.fd_write;
  return (fd, pieces, count, written) => {
    if (fd !== 1) return layers(fd, pieces, count, written);
    const memory = wasi.inst.exports.memory.buffer;
    const words = new DataView(memory);
    const bytes = new Uint8Array(memory);
    let total = 0;
    for (let i = 0; i < count; i += 1) {
      const at = words.getUint32(pieces + 8 * i, true);
      const length = words.getUint32(pieces + 8 * i + 4, true);
      out.add(bytes.subarray(at, at + length));
      total += length;
    }
    words.setUint32(written, total, true);
    return 0;
  };
}

function run(args, onProgress, expected = 1 << 16) {
  const out = new Gathered(expected);
  const messages = [];
  const stdout = new ConsoleStdout(() => {});
  const stderr = lineSink((line) => {
    const progress = /^progress (\d+) (\d+) (.*)$/.exec(line);
    if (progress && onProgress) onProgress({ value: progress[1], max: progress[2], text: progress[3] });
    else if (!progress) messages.push(line);
  });
  const folder = new PreopenDirectory(".", new Map(references.map(([name, bytes]) =>
    [name, new File(bytes, { readonly: true })])));
  const wasi = new WASI(["slopes-lab", ...args], [], [new OpenFile(new File([])), stdout, stderr, folder],
    { debug: false });
  const imports = { ...wasi.wasiImport, fd_write: writesInto(wasi, out) };
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: imports });
  const status = wasi.start(instance);
  if (status !== 0) throw new Error(messages.join(" ") || `the lab's module exited with status ${status}`);
  return out.bytes();
}

// A trajectory's size as its rows of "1.txt" (61 bytes each for the
// models) would make it, from the step count its request names: its
// buffer is then made once.
function expectedSize(args) {
  const steps = args[0] === "trajectory" ? Number(args[3])
    : Number(new URLSearchParams(args[2]).get("steps"));
  return Number.isSafeInteger(steps) && steps > 0 && steps <= 1e6 ? (steps + 1) * 64 : 1 << 16;
}

function hex(digest) {
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function answer(request) {
  if (request.kind === "json") {
    return { json: JSON.parse(new TextDecoder().decode(run(request.args))) };
  }
  // Reading a Blob back to hash it would cost more than writing the rows:
  // crypto.subtle hashes the buffer itself.
  const bytes = run(request.args, (progress) => postMessage({ id: request.id, progress }),
    expectedSize(request.args));
  // Every row is written; what remains, the hash, is said as its own phase
  // (a bar of no known length), not as the rows' last count.
  postMessage({ id: request.id, progress: { value: null, max: null,
    text: `${request.args[1]}: every row of 1.txt is written; taking its SHA-256` } });
  return { bytes, sha256: hex(await crypto.subtle.digest("SHA-256", bytes)) };
}

onmessage = async ({ data }) => {
  if (data.kind === "setup") {
    module = data.module;
    references = data.references;
    return;
  }
  try {
    const answered = await answer(data);
    postMessage({ id: data.id, ...answered }, answered.bytes ? [answered.bytes.buffer] : []);
  } catch (error) {
    postMessage({ id: data.id, failure: String(error.message || error) });
  }
};
