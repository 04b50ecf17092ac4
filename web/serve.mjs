// A small static file server for trying the page and for the browser tests:
// it serves one folder (the page as the web build makes it, build/web/page,
// and nothing of the build tree around it) on 127.0.0.1 only. The page's
// own files (.html, .js, .wasm) go compressed, with Brotli or gzip, to a
// browser that accepts it; each is compressed once and kept until the file
// changes.
//
//   node web/serve.mjs [FOLDER] [PORT]     (defaults: build/web/page, 8000)
//
// Port 0 picks a free port. The first line on stdout is the page's address.

import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants as zlib, gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
};

// The longest request target taken; the page's own are a few dozen bytes.
const LONGEST_TARGET = 1024;

// The types sent compressed, and the encodings, best first.
const COMPRESSED = new Set([".html", ".js", ".mjs", ".wasm"]);
const ENCODINGS = {
  br: (data) => brotliCompressSync(data, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: data.length },
  }),
  gzip: (data) => gzipSync(data, { level: 9 }),
};

// The encodings an Accept-Encoding header takes ("br;q=0" refuses one).
function accepted(header) {
  const taken = new Set();
  for (const item of (header ?? "").split(",")) {
    const [name, ...params] = item.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// Each compressed file's forms, by path, with the size and time of the
// file they were made from.
const kept = new Map();
function compressed(file, info, body, encoding) {
  let forms = kept.get(file);
  if (!forms || forms.size !== info.size || forms.mtimeMs !== info.mtimeMs) {
    forms = { size: info.size, mtimeMs: info.mtimeMs };
    kept.set(file, forms);
  }
  forms[encoding] ??= ENCODINGS[encoding](body);
  return forms[encoding];
}

function plain(status, text) {
  return { status, headers: { "Content-Type": "text/plain; charset=utf-8" }, body: text + "\n" };
}

// The answer to one request: the file, or 400 for a request that names no
// file of the folder (bad percent-encoding, a NUL, "..", a backslash, an
// absurd length), 404 for one that is not there, 405 for a method other
// than GET and HEAD, 503 when the file cannot be opened for want of
// descriptors.
async function answerFor(folder, request) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    const answer = plain(405, "method not allowed");
    answer.headers.Allow = "GET, HEAD";
    return answer;
  }
  const target = request.url ?? "";
  if (target.length > LONGEST_TARGET || !target.startsWith("/")) return plain(400, "bad request");
  const rawPath = target.split(/[?#]/, 1)[0];
  let name;
  try {
    name = decodeURIComponent(rawPath);
  } catch {
    return plain(400, "bad request");
  }
  const parts = name.split("/");
  if (name.includes("\0") || name.includes("\\") || parts.some((p) => p === ".." || p === ".")) {
    return plain(400, "bad request");
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.resolve(folder, "." + name);
  // Nothing outside the folder is served.
  if (!file.startsWith(folder + path.sep)) return plain(400, "bad request");
  let body, info;
  try {
    info = await stat(file);
    body = await readFile(file);
  } catch (error) {
    // Out of descriptors the file may well be there: a moment later it can
    // be read.
    if (error.code === "EMFILE" || error.code === "ENFILE") {
      const answer = plain(503, "busy, try again");
      answer.headers["Retry-After"] = "1";
      return answer;
    }
    return plain(404, "not found");
  }
  const type = path.extname(file);
  const headers = {
    "Content-Type": TYPES[type] ?? "application/octet-stream",
    "Cache-Control": "no-store",
  };
  if (COMPRESSED.has(type)) {
    headers.Vary = "Accept-Encoding";
    const taken = accepted(request.headers["accept-encoding"]);
    const encoding = Object.keys(ENCODINGS).find((e) => taken.has(e));
    if (encoding) {
      headers["Content-Encoding"] = encoding;
      body = compressed(file, info, body, encoding);
    }
  }
  return { status: 200, headers, body };
}

// Starts serving Root on 127.0.0.1:Port; resolves to the server once it
// listens (server.address().port is the port in use).
export async function serveFolder(root, port = 0) {
  const folder = path.resolve(root);
  const info = await stat(folder).catch(() => null);
  if (!info || !info.isDirectory()) throw new Error(`no such folder: ${folder}`);

  const server = createServer(async (request, response) => {
    try {
      const answer = await answerFor(folder, request);
      response.writeHead(answer.status, answer.headers);
      response.end(request.method === "HEAD" ? undefined : answer.body);
    } catch {
      // Whatever went wrong with this request, the server goes on.
      if (!response.headersSent) response.writeHead(500, { "Content-Type": "text/plain" });
      response.end();
    }
  });
  // A request that is not HTTP at all gets 400 from Node, and only its
  // connection is closed.
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return server;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] ?? path.join(here, "..", "build", "web", "page");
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
