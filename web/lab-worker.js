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

function run(args, onProgress) {
  const chunks = [];
  const messages = [];
  const stdout = new ConsoleStdout((bytes) => chunks.push(bytes));
  const stderr = lineSink((line) => {
    const progress = /^progress (\d+) (\d+) (.*)$/.exec(line);
    if (progress && onProgress) onProgress({ value: progress[1], max: progress[2], text: progress[3] });
    else if (!progress) messages.push(line);
  });
  const folder = new PreopenDirectory(".", new Map(references.map(([name, bytes]) =>
    [name, new File(bytes, { readonly: true })])));
  const wasi = new WASI(["slopes-lab", ...args], [], [new OpenFile(new File([])), stdout, stderr, folder],
    { debug: false });
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
  const status = wasi.start(instance);
  if (status !== 0) throw new Error(messages.join(" ") || `the lab's module exited with status ${status}`);
  return chunks;
}

// The chunks the module wrote, as one buffer: the one copy of them that
// crypto.subtle hashes. (Reading a Blob back to hash it costs more than
// writing the rows.)
function joined(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

function hex(digest) {
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function answer(request) {
  if (request.kind === "json") {
    const text = await new Blob(run(request.args)).text();
    return { json: JSON.parse(text) };
  }
  const chunks = run(request.args, (progress) => postMessage({ id: request.id, progress }));
  // Every row is written; what remains, the hash, is said as its own phase
  // (a bar of no known length), not as the rows' last count.
  postMessage({ id: request.id, progress: { value: null, max: null,
    text: `${request.args[1]}: every row of 1.txt is written; taking its SHA-256` } });
  const bytes = joined(chunks);
  chunks.length = 0;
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
