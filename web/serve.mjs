// node web/serve.mjs DIR [PORT]: serves the files of DIR on the loopback
// interface only, at http://127.0.0.1:PORT/ (8000 unless given; 0 takes any
// free port). Also imported by the browser test, so that the page is tested
// as it is served.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
};

// Resolves to the listening server; its address() gives the port taken.
export function serve(directory, port = 8000) {
  const root = resolve(directory);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      // A malformed escape is the client's error; the server goes on.
      response.writeHead(400).end();
      return;
    }
    const file = normalize(join(root, path.endsWith("/") ? `${path}index.html` : path));
    if ((request.method !== "GET" && request.method !== "HEAD") || !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end(`not found: ${path}\n`);
    }
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [directory, port = "8000"] = process.argv.slice(2);
  if (!directory) {
    process.stderr.write("usage: node web/serve.mjs DIR [PORT]\n");
    process.exit(2);
  }
  try {
    const server = await serve(directory, Number(port));
    process.stdout.write(`Serving the page at http://127.0.0.1:${server.address().port}/ -- press Ctrl-C to stop.\n`);
  } catch (error) {
    process.stderr.write(`cannot serve on 127.0.0.1:${port}: ${error.message}\n`);
    process.exit(1);
  }
}
