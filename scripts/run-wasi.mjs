// node --no-warnings scripts/run-wasi.mjs PROGRAM.wasm [ARG...]: runs a
// WASI command module as a native program would run: the working directory
// preopened as ".", against which the module resolves relative paths such
// as "1.txt", the process's own standard streams, the module's name without
// ".wasm" as its argv[0], and its exit status as node's. (Without
// --no-warnings, node's notice that its WASI is experimental would share
// the program's standard error.)
import { readFile } from "node:fs/promises";
import { basename } from "node:path";
import { WASI } from "node:wasi";

const [path, ...args] = process.argv.slice(2);
if (!path) {
  process.stderr.write("usage: node --no-warnings scripts/run-wasi.mjs PROGRAM.wasm [ARG...]\n");
  process.exit(2);
}
const wasi = new WASI({
  version: "preview1",
  args: [basename(path, ".wasm"), ...args],
  env: {},
  preopens: { ".": process.cwd() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
