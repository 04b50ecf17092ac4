// A small static file server for trying the page and for the browser tests:
// it serves one folder (the web build tree) on 127.0.0.1 only.
//
//   node web/serve.mjs [FOLDER] [PORT]     (defaults: build/web, 8000)
//
// Port 0 picks a free port. The first line on stdout is the page's address.

import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

// Starts serving Root on 127.0.0.1:Port; resolves to the server once it
// listens (server.address().port is the port in use).
export async function serveFolder(root, port = 0) {
  const folder = path.resolve(root);
  const info = await stat(folder).catch(() => null);
  if (!info || !info.isDirectory()) throw new Error(`no such folder: ${folder}`);

  const server = createServer(async (request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(folder, "." + name);
    // Nothing outside the folder is served.
    if (file !== folder && !file.startsWith(folder + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return server;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] ?? path.join(here, "..", "build", "web");
  const port = Number(process.argv[3] ?? 8000);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: bad port '${process.argv[3]}' (must be 0 to 65535)`);
    process.exit(2);
  }
  try {
    await stat(path.join(root, "index.html"));
  } catch {
    console.error(`serve: ${path.resolve(root)} holds no index.html; build the page first: ` +
                  "cmake --preset web && cmake --build --preset web");
    process.exit(2);
  }
  try {
    const server = await serveFolder(root, port);
    console.log(`http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    console.error(`serve: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(2);
  }
}
