// Runs a WASI command module once, in memory: its arguments, an empty
// standard input, its standard streams kept as bytes and a working
// directory of the files given. The WASI layer says nothing on the
// browser's console.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "./vendor/browser_wasi_shim/index.js";

function byteSink() {
  const parts = [];
  const stream = new ConsoleStdout((bytes) => parts.push(bytes.slice()));
  return { stream, bytes: () => concat(parts) };
}

function concat(parts) {
  const all = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

// What went wrong with a module, in words a reader can act on.
export function moduleProblem(error) {
  if (error instanceof RangeError || /memory/i.test(String(error.message))) {
    return `it ran out of memory (${error.message || error})`;
  }
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    return `its WebAssembly module could not be loaded (${error.message || error})`;
  }
  if (error instanceof WebAssembly.RuntimeError) return `it stopped with an error (${error.message || error})`;
  return String(error.message || error);
}

// `files`: [name, bytes] pairs. Returns { status, stdout, stderr, file(name) }.
export async function runCommand(module, args, files = []) {
  const stdout = byteSink();
  const stderr = byteSink();
  const directory = new PreopenDirectory(".", new Map(files.map(([name, bytes]) =>
    [name, new File(bytes, { readonly: true })])));
  const wasi = new WASI(args, [], [new OpenFile(new File([])), stdout.stream, stderr.stream, directory],
    { debug: false });
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
  const status = wasi.start(instance);
  return {
    status,
    stdout: stdout.bytes(),
    stderr: new TextDecoder().decode(stderr.bytes()),
    file: (name) => {
      const file = directory.dir.contents.get(name);
      return file ? file.data : null;
    },
  };
}
