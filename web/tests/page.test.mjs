// The page in headless Chromium: keys and buttons drive the program as on
// the PC, and every view on the canvas is the native program's view of the
// same keys, pixel for pixel.

import assert from "node:assert/strict";
import { copyFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import {
  canvasPixels,
  firstDifference,
  HEIGHT,
  LIMIT,
  MODULES,
  nativeBufferImages,
  nativeViews,
  openPage,
  sharedBrowser,
  waitFor,
  waitForFrames,
  waitForState,
  webDir,
  WIDTH,
} from "./harness.mjs";
import { serveFolder } from "../serve.mjs";

const session = sharedBrowser();

// Presses (or clicks) each step in turn and checks the canvas after each
// against the native view with as many codes read. A step is
// { press | click | ignore, codes }: codes is how many key codes it gives
// the program (0 for a key the page leaves to the browser).
async function checkSteps(page, steps, keyList) {
  const views = await nativeViews(keyList);
  const total = steps.reduce((n, s) => n + s.codes, 0);
  assert.equal(views.length, total + 1, `native views of '${keyList}'`);
  let shown = 1;
  assert.equal(firstDifference(await canvasPixels(page), views[0]), null, "the first view");
  for (const step of steps) {
    if (step.click) await page.click(`#keys button[data-key="${step.click}"]`);
    else await page.keyboard.press(step.press ?? step.ignore);
    shown += step.codes;
    await waitForFrames(page, shown);
    const label = step.click ? `button ${step.click}` : `key ${step.press ?? step.ignore}`;
    assert.equal(firstDifference(await canvasPixels(page), views[shown - 1]), null,
                 `view ${shown - 1}, after ${label}`);
  }
  assert.deepEqual(page.errors, []);
}

describe("keyboard", () => {
  for (const module of MODULES) test(`every key gives the native program's view of the same key codes (${module} module)`, LIMIT, async () => {
    const page = await openPage(session, undefined, { module });
    // [page key, native key item, codes]; letters go by character, so
    // upper-case H, K, I, Q, M, P act as the navigation keys and "h" does not.
    const keys = [
      ["ArrowLeft", "Left", 2], ["ArrowLeft", "Left", 2], ["ArrowRight", "Right", 2],
      ["ArrowUp", "Up", 2], ["ArrowDown", "Down", 2], ["ArrowDown", "Down", 2],
      ["PageUp", "PageUp", 2], ["PageDown", "PageDown", 2], ["PageDown", "PageDown", 2],
      ["+", "Plus", 1], ["-", "Minus", 1], ["-", "Minus", 1],
      ["NumpadAdd", "Plus", 1], ["NumpadSubtract", "Minus", 1],
      ["F4", null, 0], ["Control+ArrowLeft", null, 0],
      ["Enter", "Enter", 1], ["NumpadEnter", "Enter", 1],
      ["Shift+KeyH", "72", 1], ["KeyH", "104", 1], ["Shift+KeyK", "75", 1],
      ["Shift+KeyI", "73", 1], ["Shift+KeyQ", "81", 1], ["Shift+KeyM", "77", 1],
      ["Shift+KeyP", "80", 1], ["Space", "32", 1], ["Digit5", "53", 1],
      // The page's own: F1 and ? show the help and hide it, Esc closes it;
      // none reaches the program.
      ["F1", null, 0], ["F1", null, 0], ["Shift+Slash", null, 0], ["Escape", null, 0],
    ];
    const steps = keys.map(([press, , codes]) => ({ press, codes }));
    const list = keys.filter(([, item]) => item).map(([, item]) => item).join(",");
    await checkSteps(page, steps, list);
    await page.close();
  });

  // Keys that arrive in one go, while the program is still drawing, wait
  // in a buffer of 15 keystrokes, as in the PC's BIOS; the rest are dropped.
  for (const { keys, list, read } of [
    { keys: ["ArrowRight", "PageDown", "+", "Enter", "ArrowUp", "K"], list: "Right,PageDown,Plus,Enter,Up,75", read: 6 },
    { keys: Array(20).fill("+"), list: "Plus*16", read: 16 },
  ]) {
    test(`a burst of ${keys.length} keys: the first ${read} are read, in order`, LIMIT, async () => {
      const page = await openPage(session);
      // All in one task: the program gets the first key at once, and the
      // others arrive before it has drawn its view.
      await page.evaluate((burst) => {
        const named = { ArrowRight: 1, ArrowUp: 1, PageDown: 1, Enter: 1 };
        for (const key of burst) {
          document.dispatchEvent(new KeyboardEvent("keydown", {
            key, code: named[key] ? key : "", bubbles: true, cancelable: true,
          }));
        }
      }, keys);
      const views = await nativeViews(list);
      await waitForFrames(page, views.length);
      assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test("the page does not scroll under the program's keys", LIMIT, async () => {
    // A window too small for the page, so that it could scroll.
    const page = await openPage(session, { width: 360, height: 260 });
    const scrollable = await page.evaluate(
      () => document.scrollingElement.scrollHeight > window.innerHeight);
    assert.ok(scrollable, "the page must be taller than the window for this test");
    // Seen after the page's own handlers: was the browser's action held back?
    await page.evaluate(() => {
      window.heldBack = [];
      window.addEventListener("keydown", (e) => window.heldBack.push([e.code, e.defaultPrevented]));
    });
    let shown = 1;
    for (const [key, codes] of [["PageDown", 2], ["ArrowDown", 2], ["ArrowUp", 2], ["PageUp", 2], ["Space", 1], ["Enter", 1]]) {
      await page.keyboard.press(key);
      shown += codes;
      await waitForFrames(page, shown);
    }
    // End is not one of the program's keys: the browser keeps it, and it
    // scrolls the page, so the page could have scrolled under the others.
    await page.keyboard.press("End");
    await waitFor(page, "the page scrolled by End", () => window.scrollY > 0);
    assert.deepEqual(await page.evaluate(() => window.heldBack), [
      ["PageDown", true], ["ArrowDown", true], ["ArrowUp", true], ["PageUp", true],
      ["Space", true], ["Enter", true], ["End", false],
    ]);
    await page.close();
  });
});

// The C libraries round sin and cos differently at a few of the angles the
// keys reach: musl (the web build's) at 140 and 320 degrees among others,
// glibc (the native build's) at 10 degrees and a hair above 90. The web
// build computes both correctly rounded, as glibc does everywhere else.
describe("angles where the C libraries differ", () => {
  const KEY = { Left: "ArrowLeft", Right: "ArrowRight", PageUp: "PageUp", PageDown: "PageDown" };
  for (const module of MODULES) for (const [list, what] of [
    ["Left*11", "Tetta 140 degrees"],
    ["PageDown*8", "Phi 140 degrees"],
    ["Right*7", "Tetta 320 degrees"],
    ["PageUp*10", "Phi 320 degrees"],
    ["PageDown*6,PageUp*11", "Phi 10 degrees"],
    ["PageDown*17,PageUp*14", "Phi just above 90 degrees"],
  ]) {
    test(`${what}: ${list} (${module} module)`, LIMIT, async () => {
      const page = await openPage(session, undefined, { module });
      const keys = list.split(",").flatMap((item) => {
        const [name, count] = item.split("*");
        return Array(Number(count)).fill(KEY[name]);
      });
      // Fifteen keystrokes at a time fit the keyboard buffer.
      let shown = 1;
      for (let i = 0; i < keys.length; i += 15) {
        const chunk = keys.slice(i, i + 15);
        await page.evaluate((codes) => {
          for (const code of codes) {
            document.dispatchEvent(new KeyboardEvent("keydown", { key: code, code, bubbles: true, cancelable: true }));
          }
        }, chunk);
        shown += 2 * chunk.length;
        await waitForFrames(page, shown);
      }
      const views = await nativeViews(list);
      assert.equal(views.length, shown);
      assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null);
      await page.close();
    });
  }
});

describe("buttons", () => {
  test("each button under the canvas acts as its key", LIMIT, async () => {
    const page = await openPage(session);
    const buttons = [
      ["PageUp", "PageUp", 2], ["ArrowUp", "Up", 2], ["PageDown", "PageDown", 2],
      ["+", "Plus", 1], ["ArrowLeft", "Left", 2], ["ArrowDown", "Down", 2],
      ["ArrowRight", "Right", 2], ["-", "Minus", 1], ["-", "Minus", 1], ["Enter", "Enter", 1],
    ];
    const steps = buttons.map(([click, , codes]) => ({ click, codes }));
    await checkSteps(page, steps, buttons.map(([, item]) => item).join(","));
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    await page.close();
  });
});

describe("the buffers behind the picture", () => {
  const frames = (page) => page.evaluate(() => Number(document.getElementById("screen").dataset.frames));
  const pressed = (page) => page.evaluate(() =>
    [...document.querySelectorAll("#keys [data-shown]")].filter((b) => b.getAttribute("aria-pressed") === "true")
      .map((b) => b.dataset.shown));

  // Checks that the canvas shows what, and the line under it the buffer's
  // caption or, for the picture, the view in words; and which button is
  // pressed (none for the picture).
  async function expectShown(page, name, rgba, line, what) {
    assert.equal(firstDifference(await canvasPixels(page), rgba), null, what);
    assert.equal(await page.textContent("#view"), line, `the line under the picture, ${what}`);
    assert.deepEqual(await pressed(page), name === "picture" ? [] : [name], `pressed button, ${what}`);
  }

  for (const module of MODULES) test(`F2, F3 and the buttons show the buffers; the picture comes back as it was (${module} module)`, LIMIT, async () => {
    const page = await openPage(session, undefined, { module });
    for (const key of ["ArrowLeft", "ArrowUp"]) await page.keyboard.press(key);
    await waitForFrames(page, 5);
    const views = await nativeViews("Left,Up");
    const buffers = await nativeBufferImages("Left,Up");
    assert.equal(buffers.depth.length, 5);
    assert.match(buffers.depth[4].caption, /^depth buffer, codes \d+ far \(dark\) to \d+ near \(white\)$/);
    assert.match(buffers.light.caption, /^light buffer, codes \d+ far \(dark\) to \d+ near \(white\)$/);
    const picture = await canvasPixels(page);
    assert.equal(firstDifference(picture, views[4]), null, "the picture");
    const words = await page.textContent("#view");
    assert.match(words, /^azimuth /);

    // [how, what it asks for, what is shown then]
    const steps = [
      [() => page.keyboard.press("F2"), "depth"], [() => page.keyboard.press("F3"), "light"],
      [() => page.keyboard.press("F3"), "picture"], [() => page.click('#keys [data-shown="light"]'), "light"],
      [() => page.click('#keys [data-shown="depth"]'), "depth"],
      [() => page.click('#keys [data-shown="depth"]'), "picture"],
      [() => page.keyboard.press("F2"), "depth"], [() => page.keyboard.press("F2"), "picture"],
    ];
    const expected = {
      picture: [picture, words], depth: [buffers.depth[4].rgba, buffers.depth[4].caption],
      light: [buffers.light.rgba, buffers.light.caption],
    };
    for (const [i, [act, name]] of steps.entries()) {
      await act();
      await expectShown(page, name, ...expected[name], `step ${i + 1}: ${name}`);
    }
    assert.equal(await frames(page), 5, "F2 and F3 reach no program");

    // A key read while a buffer is shown: the next view's buffer, then its picture.
    await page.keyboard.press("F2");
    await page.keyboard.press("ArrowRight");
    await waitForFrames(page, 7);
    const after = await nativeBufferImages("Left,Up,Right");
    await expectShown(page, "depth", after.depth[6].rgba, after.depth[6].caption,
                      "the next view's depth");
    await page.keyboard.press("F2");
    const [next] = (await nativeViews("Left,Up,Right")).slice(-1);
    await expectShown(page, "picture", next, (await page.textContent("#view")), "the next view's picture");
    assert.notEqual(await page.textContent("#view"), words, "the next view's words");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("help, heading and the canvas for assistive technology", () => {
  test("F1, ? and the Help button show the keys over the picture; Esc closes them", LIMIT, async () => {
    const page = await openPage(session);
    const helpShown = () => page.isVisible("#help");
    assert.ok(!(await helpShown()));
    await page.keyboard.press("F1");
    assert.ok(await helpShown(), "F1");
    assert.match(await page.textContent("#help"), /Shift\+wheel.*nearer, farther/s);
    await page.keyboard.press("F1");
    assert.ok(!(await helpShown()), "F1 again");
    await page.keyboard.press("?");
    assert.ok(await helpShown(), "?");
    await page.keyboard.press("Escape");
    assert.ok(!(await helpShown()), "Esc");
    await page.click("#help-button");
    assert.ok(await helpShown(), "the Help button");
    assert.equal(await page.getAttribute("#help-button", "aria-expanded"), "true");
    await page.click("#help-button");
    assert.ok(!(await helpShown()), "the Help button again");
    // None of it reached the program: the first view, still waiting.
    assert.equal(await page.evaluate(() => document.getElementById("screen").dataset.frames), "1");
    assert.equal(await page.evaluate(() => document.body.dataset.state), "waiting");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("a heading says what the page is; the canvas is an image labelled with the view, focused", LIMIT, async () => {
    const page = await openPage(session);
    assert.equal((await page.textContent("h1")).trim(), "shadowcube");
    assert.match(await page.textContent("header p"), /cube pierced by an octahedron/);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("screen");
      return { role: c.getAttribute("role"), tabIndex: c.tabIndex, label: c.getAttribute("aria-label"),
               focused: document.activeElement === c };
    });
    assert.equal(canvas.role, "img");
    assert.equal(canvas.tabIndex, 0);
    assert.ok(canvas.focused, "the canvas has the keyboard's focus");
    assert.equal(canvas.label, `The figure, ${await page.textContent("#view")}`);
    await page.keyboard.press("ArrowLeft");
    await waitForFrames(page, 3);
    const label = await page.getAttribute("#screen", "aria-label");
    assert.equal(label, `The figure, ${await page.textContent("#view")}`);
    assert.match(label, /azimuth 40°/);
    await page.keyboard.press("F2");
    assert.match(await page.getAttribute("#screen", "aria-label"), /^The depth buffer, codes/);
    await page.close();
  });
});

describe("end and start again", () => {
  test("Esc on the keyboard does not end the program; the Esc button does", LIMIT, async () => {
    const page = await openPage(session);
    await page.keyboard.press("ArrowLeft");
    await waitForFrames(page, 3);
    await page.keyboard.press("Escape");
    await page.keyboard.press("ArrowRight");
    await waitForFrames(page, 5);
    const views = await nativeViews("Left,Right");
    assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null,
                 "the keys after Esc still reach the program");
    assert.equal(await page.evaluate(() => document.body.dataset.state), "waiting");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("after the Esc button the page says so, ignores keys, and starts afresh on request", LIMIT, async () => {
    const page = await openPage(session);
    const first = await canvasPixels(page);
    // Leave a changed focal length and view behind.
    for (const key of ["+", "+", "ArrowLeft"]) await page.keyboard.press(key);
    await waitForFrames(page, 5);
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    assert.ok(await page.isVisible("text=The program has ended."));
    assert.ok(await page.isVisible("#restart"));
    // Text mode: nothing of the picture is left.
    const blank = await canvasPixels(page);
    assert.ok(blank.every((v, i) => v === (i % 4 === 3 ? 255 : 0)), "the canvas is black");
    assert.equal(await page.evaluate(() => document.getElementById("screen").dataset.frames), "5");

    await page.keyboard.press("ArrowLeft");
    assert.equal(await page.evaluate(() => document.body.dataset.state), "ended");

    await page.click("#restart");
    await waitForFrames(page, 1);
    assert.ok(!(await page.isVisible("#restart")));
    const [initial] = await nativeViews("Esc");
    assert.equal(firstDifference(await canvasPixels(page), initial), null, "a fresh first view");
    assert.equal(firstDifference(first, initial), null, "the first view of the first start");
    // The new program takes keys as the first did.
    await page.keyboard.press("ArrowRight");
    await waitForFrames(page, 3);
    const [, , turned] = await nativeViews("Right");
    assert.equal(firstDifference(await canvasPixels(page), turned), null);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("canvas", () => {
  test("the 320x200 frame fills a 4:3 box scaled to the window, pixelated", LIMIT, async () => {
    const boxes = [];
    for (const viewport of [{ width: 1280, height: 960 }, { width: 800, height: 1000 }, { width: 640, height: 400 }]) {
      const page = await openPage(session, viewport);
      const box = await page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const r = canvas.getBoundingClientRect();
        return {
          backing: [canvas.width, canvas.height],
          width: r.width, height: r.height, right: r.right,
          keysBottom: document.getElementById("keys").getBoundingClientRect().bottom,
          rendering: getComputedStyle(canvas).imageRendering,
        };
      });
      assert.deepEqual(box.backing, [WIDTH, HEIGHT]);
      assert.equal(box.rendering, "pixelated");
      assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `4:3 at ${JSON.stringify(viewport)}: ${box.width}x${box.height}`);
      assert.ok(box.right <= viewport.width + 0.5, "within the window's width");
      boxes.push({ viewport, box });
      await page.close();
    }
    // Wide window: the height limits; tall window: the width limits.
    const [wide, tall, small] = boxes;
    assert.ok(wide.box.keysBottom <= wide.viewport.height, "the picture and its keys fit a wide window");
    assert.ok(Math.abs(tall.box.width - tall.viewport.width) < 1, "the full width of a tall window");
    assert.ok(wide.box.width > small.box.width * 1.5, "the picture grows with the window");
  });
});

describe("failures", () => {
  test("a page without its module says that the program could not be loaded", LIMIT, async () => {
    const dir = await mkdtemp(path.join(tmpdir(), "shadowcube-page-"));
    for (const file of ["index.html", "page.js", "shadowcube.js", "shadowcube-simd.js"]) {
      await copyFile(path.join(webDir, file), path.join(dir, file));
    }
    const server = await serveFolder(dir, 0);
    try {
      const page = await session.browser.newPage();
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await waitForState(page, "failed");
      assert.match(await page.textContent("#status"), /^shadowcube: the program could not be loaded: .*wasm/);
      assert.ok(await page.isDisabled('#keys button[data-key="ArrowUp"]'));
      await page.close();
    } finally {
      await new Promise((resolve) => server.close(resolve));
      await rm(dir, { recursive: true, force: true });
    }
  });

  test("opened as a file, the page says how to serve it", LIMIT, async () => {
    const page = await session.browser.newPage();
    await page.goto(pathToFileURL(path.join(webDir, "index.html")).href);
    await waitForState(page, "failed");
    assert.match(await page.textContent("#status"), /served over HTTP: run scripts\/serve-web/);
    await page.close();
  });
});
