// The page's server against requests that a page in the browser, or anyone
// on the machine, can send: each malformed one gets 400 (a missing file
// 404), and the server goes on serving.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, mkdir, readdir, rm, writeFile } from "node:fs/promises";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { spawn } from "node:child_process";
import { request } from "node:http";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

import { serveFolder } from "../serve.mjs";
import { webDir } from "./harness.mjs";

// Sends Raw as it is and resolves to the status code of the answer.
function statusOf(port, raw) {
  return new Promise((resolve, reject) => {
    // Written, not ended: the server may close a half-closed connection
    // before it answers.
    const socket = connect(port, "127.0.0.1", () => socket.write(raw));
    let answer = "";
    socket.setEncoding("latin1");
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("error", reject);
    socket.on("close", () => resolve(Number(answer.split(" ")[1])));
    socket.setTimeout(5000, () => socket.destroy(new Error(`no end of answer to ${JSON.stringify(raw)}`)));
  });
}

const get = (target) => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

test("malformed requests get 400 and the server goes on", async () => {
  const root = await mkdtemp(path.join(tmpdir(), "shadowcube-serve-"));
  const outside = `${root}-secret`;
  await writeFile(path.join(root, "index.html"), "<!doctype html>");
  await mkdir(path.join(root, "sub"));
  await writeFile(path.join(root, "sub", "a.js"), "x");
  await writeFile(outside, "secret");
  const server = await serveFolder(root, 0);
  const { port } = server.address();
  try {
    const cases = [
      ["/%E0%A4%A", 400], // cut-off percent-encoding (it used to end the server)
      ["/%ZZ", 400],
      ["/%00", 400],
      ["/index.html%00.js", 400],
      ["/sub/%2e%2e/index.html", 400],
      ["/%2e%2e/" + path.basename(outside), 400],
      ["/..%2f" + path.basename(outside), 400],
      ["/sub/../index.html", 400], // as sent, not as a browser would tidy it
      ["/sub%5c..%5cindex.html", 400],
      ["/" + "a".repeat(5000), 400],
      ["*", 400],
      ["http://127.0.0.1/index.html", 400],
      ["/missing.html", 404],
      ["/sub/", 404],
      ["/", 200],
      ["/sub/a.js?v=1", 200],
    ];
    for (const [target, status] of cases) {
      assert.equal(await statusOf(port, get(target)), status, target);
      assert.equal(await statusOf(port, get("/")), 200, `still serving after ${target}`);
    }
    const post = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    assert.equal(await statusOf(port, post), 405);
    assert.equal(await statusOf(port, "not http at all\r\n\r\n"), 400);
    assert.equal(await statusOf(port, get("/")), 200);
  } finally {
    server.close();
    await rm(root, { recursive: true, force: true });
    await rm(outside, { force: true });
  }
});

// GETs Target with the Accept-Encoding given (none when null) and resolves
// to the answer's headers and body as sent.
function fetchRaw(port, target, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === null ? {} : { "Accept-Encoding": acceptEncoding };
    const req = request({ host: "127.0.0.1", port, path: target, headers }, (answer) => {
      const chunks = [];
      answer.on("data", (c) => chunks.push(c));
      answer.on("end", () => resolve({ headers: answer.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("the page's files go compressed where the browser accepts it, with their types", async () => {
  const root = await mkdtemp(path.join(tmpdir(), "shadowcube-serve-"));
  // Compressible, as the page's files are.
  const files = {
    "index.html": ["<!doctype html>" + "<p>shadowcube</p>".repeat(200), "text/html; charset=utf-8"],
    "page.js": ["export const x = 1;\n".repeat(300), "text/javascript; charset=utf-8"],
    "m.wasm": [Buffer.concat([Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]), Buffer.alloc(4000)]),
               "application/wasm"],
  };
  for (const [name, [content]] of Object.entries(files)) await writeFile(path.join(root, name), content);
  await writeFile(path.join(root, "picture.png"), Buffer.alloc(3000));
  const server = await serveFolder(root, 0);
  const { port } = server.address();
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync };
  try {
    for (const [name, [content, type]] of Object.entries(files)) {
      const want = Buffer.from(content);
      for (const [accept, encoding] of [
        ["gzip, deflate, br", "br"], ["gzip", "gzip"], ["br;q=0, gzip", "gzip"], ["identity", undefined],
        [null, undefined],
      ]) {
        const what = `${name}, Accept-Encoding ${accept}`;
        const { headers, body } = await fetchRaw(port, `/${name}`, accept);
        assert.equal(headers["content-type"], type, what);
        assert.equal(headers["content-encoding"], encoding, what);
        assert.equal(headers.vary, "Accept-Encoding", what);
        assert.ok(encoding ? body.length < want.length / 4 : true, `${what}: ${body.length} bytes`);
        assert.deepEqual(encoding ? unpack[encoding](body) : body, want, what);
      }
    }
    // The same file again: the same bytes, from what was kept; a changed
    // file is compressed anew.
    const first = await fetchRaw(port, "/page.js", "br");
    assert.deepEqual((await fetchRaw(port, "/page.js", "br")).body, first.body);
    await writeFile(path.join(root, "page.js"), "export const y = 2;\n".repeat(400));
    const changed = await fetchRaw(port, "/page.js", "br");
    assert.equal(brotliDecompressSync(changed.body).toString(), "export const y = 2;\n".repeat(400));
    // Other files as they are.
    const png = await fetchRaw(port, "/picture.png", "gzip, br");
    assert.equal(png.headers["content-encoding"], undefined);
    assert.equal(png.headers["content-type"], "image/png");
    assert.equal(png.body.length, 3000);
  } finally {
    server.close();
    await rm(root, { recursive: true, force: true });
  }
});

// Out of descriptors (a low limit and connections left half open), a file
// that is there is not "not found": the server answers 503, and serves it
// again once descriptors are free.
test("a file that cannot be opened for want of descriptors gets 503", async () => {
  const root = await mkdtemp(path.join(tmpdir(), "shadowcube-serve-"));
  await writeFile(path.join(root, "index.html"), "<!doctype html>");
  const serve = fileURLToPath(new URL("../serve.mjs", import.meta.url));
  const server = spawn("sh", ["-c", 'ulimit -n 64 && exec "$0" "$1" "$2" 0', process.execPath, serve, root],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const held = [];
  try {
    const port = await new Promise((resolve, reject) => {
      let said = "";
      server.stdout.on("data", (chunk) => {
        said += chunk;
        const m = said.match(/:(\d+)\//);
        if (m) resolve(Number(m[1]));
      });
      server.on("exit", () => reject(new Error(`the server ended: ${said}`)));
    });
    // Each half-open connection holds one descriptor of the server's: at
    // some count the request's own connection takes the last one, and the
    // file cannot be opened.
    const seen = [];
    for (let open = 0; open < 80 && !seen.includes(503); open++) {
      const status = await statusOf(port, get("/index.html")).catch(() => "dropped");
      seen.push(status);
      if (status === "dropped") break;
      assert.ok(status === 200 || status === 503, `with ${open} connections held: ${seen}`);
      held.push(await new Promise((resolve) => {
        const socket = connect(port, "127.0.0.1", () => resolve(socket));
        socket.on("error", () => {});
      }));
      // Let the server accept it before the next request.
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.ok(seen.includes(503), `never 503: ${seen}`);
    for (const socket of held.splice(0)) socket.destroy();
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await statusOf(port, get("/index.html")), 200);
  } finally {
    for (const socket of held) socket.destroy();
    server.kill();
    await rm(root, { recursive: true, force: true });
  }
});

// The web build puts the page alone in a folder of its own, which is what
// is served (and what a user copies to a web server): nothing of the build
// tree around it, its cache or its libraries, can be fetched.
test("the page's folder holds the page alone, and only it is served", async () => {
  const files = (await readdir(webDir)).sort();
  assert.deepEqual(files, ["index.html", "page.js", "shadowcube-simd.js", "shadowcube-simd.wasm",
                           "shadowcube.js", "shadowcube.wasm"]);
  const server = await serveFolder(webDir, 0);
  const { port } = server.address();
  try {
    for (const [target, status] of [["/", 200], ["/page.js", 200], ["/CMakeCache.txt", 404],
                                    ["/build.ninja", 404], ["/%2e%2e/CMakeCache.txt", 400]]) {
      assert.equal(await statusOf(port, get(target)), status, target);
    }
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
});
