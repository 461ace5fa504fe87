// The lab's worker: runs the lab's WebAssembly module (tools/lab, a WASI
// command) off the page's thread, so that a million steps never hold up
// the page. Each request runs the module once with its arguments:
//   {kind: "setup", module, references}   the compiled module, and the
//       shipped references as [name, bytes] pairs for its working folder
//   {id, kind: "json", args}              -> {id, json}: its output parsed
//   {id, kind: "trajectory", args}        -> {id, progress} while it writes,
//       {id, progress} with value null while it hashes, then
//       {id, blob, sha256}: its output as a Blob and the SHA-256 of it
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

async function sha256(blob) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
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
  const blob = new Blob(chunks, { type: "text/plain" });
  return { blob, sha256: await sha256(blob) };
}

onmessage = async ({ data }) => {
  if (data.kind === "setup") {
    module = data.module;
    references = data.references;
    return;
  }
  try {
    postMessage({ id: data.id, ...(await answer(data)) });
  } catch (error) {
    postMessage({ id: data.id, failure: String(error.message || error) });
  }
};
