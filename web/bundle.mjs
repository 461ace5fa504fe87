// node web/bundle.mjs SITE OUT: the page built in SITE (scripts/build-web)
// as one HTML file, OUT, that works opened from disk with no server and no
// network: its styles and classic scripts inlined; its module scripts
// bundled by esbuild into one, with web/assets-inline.js in the place of
// web/assets.js, so that every file the page reads (the WebAssembly
// modules, the lists, the lab's references) comes from a base64 copy
// inside OUT; each worker's script (SITE/*-worker.js) bundled on its own,
// for a Blob URL; the notices of the bundled libraries at the end.
// Scripts marked data-served-only are left out.
import { readFile, readdir, writeFile } from "node:fs/promises";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";

const [site, out] = process.argv.slice(2);
if (!out) {
  process.stderr.write("usage: node web/bundle.mjs SITE OUT\n");
  process.exit(2);
}
const web = dirname(fileURLToPath(import.meta.url));

async function filesUnder(folder) {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  return entries.filter((entry) => entry.isFile()).map((entry) => join(entry.parentPath || entry.path, entry.name));
}

// A script's text made safe inside <script>...</script>.
const scriptText = (text) => text.replace(/<\/(script)/gi, "<\\/$1").replace(/<!--/g, "<\\!--");

const inlineAssets = {
  name: "inline-assets",
  setup(builder) {
    builder.onResolve({ filter: /(^|\/)assets\.js$/ }, () => ({ path: join(web, "assets-inline.js") }));
  },
};

async function bundle(options) {
  const result = await build({ bundle: true, write: false, minify: true, charset: "utf8", legalComments: "none",
    target: ["es2022"], logLevel: "error", plugins: [inlineAssets], ...options });
  return result.outputFiles[0].text;
}

let html = await readFile(join(site, "index.html"), "utf8");
const all = await filesUnder(site);
const modules = [];
html = html.replace(/<script data-served-only>[\s\S]*?<\/script>\n?/g, "");
html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, href) => `@@style:${href}@@`);
html = html.replace(/<script type="module" src="([^"]+)"><\/script>\n?/g, (_, src) => {
  modules.push(src);
  return modules.length === 1 ? "@@modules@@\n" : "";
});
html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, src) => `@@script:${src}@@`);
for (const [whole, kind, path] of [...html.matchAll(/@@(style|script):([^@]+)@@/g)]) {
  const text = await readFile(join(site, path), "utf8");
  html = html.replace(whole, kind === "style" ? `<style>\n${text}</style>` : `<script>${scriptText(text)}</script>`);
}
if (modules.length === 0) throw new Error("index.html has no module script to bundle");
const page = await bundle({
  stdin: { contents: modules.map((src) => `import "./${src}";`).join("\n"), resolveDir: resolve(site),
    loader: "js" },
  format: "esm",
});
html = html.replace("@@modules@@", () => `<script type="module">${scriptText(page)}</script>`);

// Every file the page reads, by the path it asks for.
const data = {};
const workers = [];
for (const file of all.sort()) {
  const path = relative(site, file);
  if (path.startsWith("vendor/") || /\.(html|css|md)$/.test(path)) continue;
  if (path.endsWith("-worker.js")) workers.push(path);
  else if (!path.endsWith(".js")) data[path] = (await readFile(file)).toString("base64");
}
let tail = `<script type="application/json" id="slopes-files">${JSON.stringify(data)}</script>\n`;
for (const path of workers) {
  const text = await bundle({ entryPoints: [join(site, path)], format: "iife" });
  tail += `<script type="text/plain" data-worker="${path}">${scriptText(text)}</script>\n`;
}
const notices = [];
for (const file of all.filter((name) => /LICENSE/i.test(name)).sort()) {
  notices.push(`${relative(site, file)}:\n${(await readFile(file, "utf8")).replace(/--/g, "- -")}`);
}
if (notices.length > 0) tail += `<!-- The notices of the libraries bundled above:\n\n${notices.join("\n\n")}\n-->\n`;
html = html.replace("</body>", () => `${tail}</body>`);
await writeFile(out, html);
process.stdout.write(`wrote ${out}: ${(Buffer.byteLength(html) / 1024).toFixed(0)} KiB, ` +
  `${Object.keys(data).length} files and ${workers.length} worker${workers.length === 1 ? "" : "s"} inlined\n`);
