// What the browser tests share: the page served from the web build tree,
// headless Chromium, the native program's views and screenshots of the
// same keys, and a reader for the PNG files it and the page write.
//
// SHADOWCUBE_WEB_DIR (default build/web/page) is the page; SHADOWCUBE_NATIVE
// (default build/release/shadowcube) is the native program.

import { execFile } from "node:child_process";
import { access, constants, mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { inflateSync } from "node:zlib";

import { after, before } from "node:test";

import { chromium } from "playwright-core";

import { serveFolder } from "../serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const webDir = path.resolve(process.env.SHADOWCUBE_WEB_DIR ?? path.join(root, "build", "web", "page"));
export const nativeProgram = path.resolve(
  process.env.SHADOWCUBE_NATIVE ?? path.join(root, "build", "release", "shadowcube"));

export const WIDTH = 320;
export const HEIGHT = 200;

// How long a wait may take before it fails: a cold browser on a busy
// machine needs many seconds for its first page.
const PATIENCE = 60_000;

// Waits until Check(Arg), run in the page, returns something true, and
// returns that; fails after Timeout with a message naming What and, when
// Now is given, what the page shows instead (Now(page) in the test).
export async function waitFor(page, what, check, arg, { timeout = PATIENCE, now } = {}) {
  try {
    const handle = await page.waitForFunction(check, arg, { timeout });
    return await handle.jsonValue();
  } catch (error) {
    if (!/Timeout/i.test(error.message)) throw error;
    const instead = now ? `; instead: ${await now(page).catch(() => "unknown")}` : "";
    throw new Error(`${what} did not come within ${timeout / 1000} s${instead}`);
  }
}

const pageState = (page) => page.evaluate(
  () => `state ${document.body.dataset.state}, ${document.getElementById("screen")?.dataset.frames} frames`);

// Waits until the page says the program is in State ("waiting", "ended",
// "failed": its mark on document.body).
export async function waitForState(page, state) {
  await waitFor(page, `the page's state "${state}"`, (s) => document.body.dataset.state === s, state,
                { now: pageState });
}

async function findOnPath(names) {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir || ".", name);
      try {
        await access(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// The served page and a headless Chromium; close() stops both.
export async function openBrowser() {
  for (const [file, hint] of [
    [path.join(webDir, "index.html"), "cmake --preset web && cmake --build --preset web"],
    [path.join(webDir, "shadowcube.wasm"), "cmake --preset web && cmake --build --preset web"],
    [nativeProgram, "cmake --preset release && cmake --build --preset release"],
  ]) {
    await access(file).catch(() => {
      throw new Error(`${file} is missing; build it first: ${hint}`);
    });
  }
  const executablePath = await findOnPath(["chromium", "chromium-browser"]);
  if (!executablePath) throw new Error("chromium is not on PATH; scripts/deps installs it");

  const server = await serveFolder(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await chromium.launch({ executablePath, timeout: PATIENCE });
  } catch (error) {
    server.close();
    throw new Error(`headless Chromium (${executablePath}) did not start: ${error.message}`);
  }
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// One served page and browser for all the tests of a file, opened before
// them and closed after them.
export function sharedBrowser() {
  const shared = {};
  before(async () => {
    Object.assign(shared, await openBrowser());
  });
  after(async () => {
    await shared.close?.();
  });
  return shared;
}

// A page that stops answering fails its test instead of hanging the run.
export const LIMIT = { timeout: 120_000 };

// The page's two builds of the program: the one for WebAssembly SIMD, which
// Chromium has, and the plain one, which the page loads where the browser
// says it has no SIMD.
export const MODULES = ["simd", "plain"];

// A new page with the program started and waiting for its first key (or
// at the address with Hash, once it has shown Frames frames), in a context
// of its own or in Context. Device options go to a page's own context
// (hasTouch and isMobile for a phone). Module "plain" makes the browser
// say that it validates no SIMD module, as one without WebAssembly SIMD
// does, and checks that the page then loads the plain build ("simd": that
// it loads the SIMD one). Page errors are collected in page.errors.
export async function openPage(session, viewport = { width: 1024, height: 768 },
                               { hash = "", frames = 1, context = null, device = {}, module = null } = {}) {
  const page = context ? await context.newPage()
                       : await session.browser.newPage({ viewport, ...device });
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  if (module === "plain") {
    await page.addInitScript(() => {
      WebAssembly.validate = () => false;
    });
  }
  await page.goto(session.url + hash, { timeout: PATIENCE });
  await waitForFrames(page, frames);
  if (module) {
    const loaded = await page.evaluate(() => document.body.dataset.module);
    if (loaded !== module) throw new Error(`the page loaded the ${loaded} module, not the ${module} one`);
  }
  return page;
}

// Waits until the program has shown Count frames since its start and waits
// for a key; fails if it has shown more.
export async function waitForFrames(page, count) {
  const { state, frames } = await waitFor(
    page,
    `frame ${count} and a wait for a key`,
    (n) => {
      const state = document.body.dataset.state;
      const frames = Number(document.getElementById("screen").dataset.frames);
      if (state === "failed" || frames > n) return { state, frames };
      return state === "waiting" && frames === n ? { state, frames } : null;
    },
    count,
    { now: pageState },
  );
  if (state !== "waiting" || frames !== count) {
    throw new Error(`expected ${count} frames and a wait for a key, got ${frames} frames, state ${state}`);
  }
}

// The canvas's pixels, RGBA, as the page shows them.
export async function canvasPixels(page) {
  // As base64: a quarter of a million numbers in JSON are slow to pass.
  const data = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(data, "base64"));
}

// Reads a PNG of 8-bit samples, indexed as the native program writes its
// views, greyscale as it writes its buffers' pictures, or RGB or RGBA as a
// browser writes a canvas, and returns its pixels (through the palette),
// RGBA, and its text chunks by keyword.
export function decodeViewPng(bytes) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => bytes[i] === b)) throw new Error("not a PNG file");
  let width = 0, height = 0, colorType = -1, palette = null;
  const idat = [];
  const text = {};
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colorType = data[9];
      if (data[8] !== 8 || ![0, 2, 3, 6].includes(colorType) || data[12] !== 0) {
        throw new Error("not an 8-bit indexed, greyscale, RGB or RGBA non-interlaced PNG");
      }
    } else if (type === "PLTE") {
      palette = data;
    } else if (type === "IDAT") {
      idat.push(data);
    } else if (type === "tEXt") {
      const nul = data.indexOf(0);
      text[data.toString("latin1", 0, nul)] = data.toString("latin1", nul + 1);
    }
    at += 12 + length;
  }
  if (width === 0 || (colorType === 3 && !palette)) throw new Error("PNG without header or palette");
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[colorType];
  const stride = width * channels;
  const raw = inflateSync(Buffer.concat(idat));
  const samples = new Uint8Array(stride * height);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let predictor;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter} in row ${y}`);
      }
      row[x] = (line[x] + predictor) & 0xff;
    }
    samples.set(row, y * stride);
    previous = row;
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    if (colorType === 3) {
      const entry = samples[i] * 3;
      if (entry + 2 >= palette.length) throw new Error(`pixel ${i} uses index ${samples[i]} beyond the palette`);
      rgba.set([palette[entry], palette[entry + 1], palette[entry + 2], 255], i * 4);
    } else if (colorType === 0) {
      rgba.set([samples[i], samples[i], samples[i], 255], i * 4);
    } else {
      const at = i * channels;
      rgba.set([samples[at], samples[at + 1], samples[at + 2], channels === 4 ? samples[at + 3] : 255], i * 4);
    }
  }
  return { width, height, rgba, text };
}

const run = promisify(execFile);

// Every view the native program shows for the key list, in order (the last
// one is on screen when it reads the Esc after the list), as RGBA.
export async function nativeViews(keyList) {
  const dir = await mkdtemp(path.join(tmpdir(), "shadowcube-views-"));
  try {
    await run(nativeProgram, ["--headless", "--keys", keyList, "--frames", dir]);
    const names = (await readdir(dir)).filter((n) => n.endsWith(".png")).sort();
    const views = [];
    for (const name of names) {
      const view = decodeViewPng(await readFile(path.join(dir, name)));
      if (view.width !== WIDTH || view.height !== HEIGHT) {
        throw new Error(`${name} is ${view.width}x${view.height}, not ${WIDTH}x${HEIGHT}`);
      }
      views.push(view.rgba);
    }
    return views;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The native --screenshot of the key list (the view on screen when the Esc
// after the list is read), as { width, height, rgba }.
export async function nativeScreenshot(keyList) {
  const dir = await mkdtemp(path.join(tmpdir(), "shadowcube-shot-"));
  try {
    const file = path.join(dir, "view.png");
    await run(nativeProgram, ["--headless", "--keys", keyList, "--screenshot", file]);
    return decodeViewPng(await readFile(file));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The depth buffer of every view the native program shows for the key list,
// and its light buffer, as the page shows them (RGBA), with the captions
// written into the files.
export async function nativeBufferImages(keyList) {
  const dir = await mkdtemp(path.join(tmpdir(), "shadowcube-buffers-"));
  try {
    await run(nativeProgram, ["--headless", "--keys", keyList, "--buffer-images", dir]);
    const read = async (name) => {
      const view = decodeViewPng(await readFile(path.join(dir, name)));
      if (view.width !== WIDTH || view.height !== HEIGHT) {
        throw new Error(`${name} is ${view.width}x${view.height}, not ${WIDTH}x${HEIGHT}`);
      }
      return { rgba: view.rgba, caption: view.text.Description };
    };
    const names = (await readdir(dir)).filter((n) => n.startsWith("depth-image-")).sort();
    const depth = [];
    for (const name of names) depth.push(await read(name));
    return { depth, light: await read("light-image.png") };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Where two RGBA images first differ, and in how many pixels; null if equal.
export function firstDifference(actual, expected) {
  let count = 0, first = -1;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    for (let c = 0; c < 4; ++c) {
      if (actual[i * 4 + c] !== expected[i * 4 + c]) {
        if (first < 0) first = i;
        ++count;
        break;
      }
    }
  }
  if (count === 0) return null;
  const at = first * 4;
  return `${count} pixels differ; the first at (${first % WIDTH}, ${Math.floor(first / WIDTH)}): ` +
         `page ${Array.from(actual.subarray(at, at + 4))}, native ${Array.from(expected.subarray(at, at + 4))}`;
}
