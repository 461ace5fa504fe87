// Where the page's files come from in the single file (slopes.html): from
// copies inlined in it, since a page opened from disk may fetch nothing.
// The files are base64 in <script type="application/json"
// id="slopes-files">; each worker's script, bundled, in <script
// type="text/plain" data-worker="PATH">, started from a Blob URL.
let files = null;

function inlined() {
  if (files === null) files = JSON.parse(document.getElementById("slopes-files").textContent);
  return files;
}

export async function fileBytes(path) {
  const text = inlined()[path];
  if (text === undefined) throw new Error(`${path} is not in this file`);
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

export async function fileJson(path) {
  return JSON.parse(new TextDecoder().decode(await fileBytes(path)));
}

export function startWorker(path) {
  const script = document.querySelector(`script[data-worker="${path}"]`);
  if (!script) throw new Error(`${path} is not in this file`);
  return new Worker(URL.createObjectURL(new Blob([script.textContent], { type: "text/javascript" })));
}
