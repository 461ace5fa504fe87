// Where the page's files come from when it is served: from its own folder.
// The single file (slopes.html, web/bundle.mjs) is built with
// assets-inline.js in this module's place.
export async function fileBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`cannot load ${path}: HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

export async function fileJson(path) {
  return JSON.parse(new TextDecoder().decode(await fileBytes(path)));
}

export function startWorker(path) {
  return new Worker(path, { type: "module" });
}
