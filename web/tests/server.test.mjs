// The page's server against requests that a page in the browser, or anyone
// on the machine, can send: each malformed one gets 400 (a missing file
// 404), and the server goes on serving.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, mkdir, rm, writeFile } from "node:fs/promises";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";

import { serveFolder } from "../serve.mjs";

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
