// The page's Inspect mode in headless Chromium: the history a click shows
// is the native program's --inspect of the same pixel, word for word; the
// steps the slider and [ ] show are the native --steps pictures; none of
// its keys reaches the program; and it fits 320 CSS pixels.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { promisify } from "node:util";

import {
  canvasPixels,
  decodeViewPng,
  HEIGHT,
  LIMIT,
  MODULES,
  nativeProgram,
  openPage,
  sharedBrowser,
  waitFor,
  WIDTH,
} from "./harness.mjs";

const session = sharedBrowser();
const run = promisify(execFile);

async function nativeHistory(x, y) {
  const { stdout } = await run(nativeProgram, ["--headless", "--inspect", `${x},${y}`]);
  return stdout;
}

async function nativeSteps() {
  const dir = await mkdtemp(path.join(tmpdir(), "shadowcube-steps-"));
  try {
    await run(nativeProgram, ["--headless", "--steps", dir]);
    const list = (await readFile(path.join(dir, "steps.txt"), "utf8")).trim().split("\n");
    const pictures = [];
    for (const line of list.filter((l) => l.startsWith("step-"))) {
      pictures.push(decodeViewPng(await readFile(path.join(dir, line.split(":")[0]))).rgba);
    }
    return pictures;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Clicks the canvas in the middle of pixel (X, Y).
async function clickPixel(page, x, y) {
  const box = await page.locator("#screen").boundingBox();
  await page.mouse.click(box.x + (box.width * (x + 0.5)) / WIDTH,
                         box.y + (box.height * (y + 0.5)) / HEIGHT);
}

// The canvas pixels that differ from Expected, but for the cross around
// the marked pixel (X, Y).
function differencesOutsideCross(actual, expected, x, y) {
  let count = 0;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const px = i % WIDTH, py = Math.floor(i / WIDTH);
    const onCross = (py === y && Math.abs(px - x) <= 5) || (px === x && Math.abs(py - y) <= 5);
    if (onCross) continue;
    for (let c = 0; c < 4; ++c) {
      if (actual[i * 4 + c] !== expected[i * 4 + c]) {
        ++count;
        break;
      }
    }
  }
  return count;
}

const frames = (page) => page.evaluate(() => Number(document.getElementById("screen").dataset.frames));
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

describe("inspect mode", () => {
  for (const module of MODULES) test(`a click shows the native history, the steps the native steps (${module} module)`, LIMIT, async () => {
    const page = await openPage(session, undefined, { module });
    await page.keyboard.press("F4");
    assert.equal(await page.evaluate(() => document.body.dataset.inspecting), "true");
    assert.equal(await page.evaluate(() => document.getElementById("inspector").hidden), false);
    await clickPixel(page, 170, 90);
    await waitFor(page, "the history", () => document.getElementById("history").textContent !== "");
    assert.equal(await text(page, "history"), await nativeHistory(170, 90));
    assert.match(await text(page, "pixel-story"), /^\(170, 90\): /);
    // Shift and an arrow move the mark; [ and ] step; the program sees none.
    await page.keyboard.press("Shift+ArrowRight");
    await waitFor(page, "the moved mark", () => document.getElementById("pixel-story").textContent.startsWith("(171, 90)"));
    assert.equal(await text(page, "history"), await nativeHistory(171, 90));
    const steps = await nativeSteps();
    const count = Number(await page.evaluate(() => document.getElementById("step").max)) + 1;
    assert.equal(count, steps.length);
    assert.equal(differencesOutsideCross(await canvasPixels(page), steps[count - 1], 171, 90), 0,
                 "the last step is the view");
    for (let k = count - 2; k >= 0; --k) {
      await page.keyboard.press("[");
      assert.match(await text(page, "step-words"), new RegExp(`^step ${k} of ${count}`));
      assert.equal(differencesOutsideCross(await canvasPixels(page), steps[k], 171, 90), 0, `step ${k}`);
    }
    await page.keyboard.press("]");
    assert.match(await text(page, "step-words"), new RegExp(`^step 1 of ${count}`));
    assert.equal(await frames(page), 1, "the inspector's keys never reach the program");
    // The slider steps too, and the program's keys still turn the view.
    await page.locator("#step").fill(String(count - 1));
    assert.match(await text(page, "step-words"), /\(the view\)$/);
    await page.keyboard.press("F4");
    assert.equal(await page.evaluate(() => document.getElementById("inspector").hidden), true);
    assert.equal(await frames(page), 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the inspector fits 320 CSS pixels and works from the button and a tap", LIMIT, async () => {
    const page = await openPage(session, { width: 320, height: 568 },
                                { device: { hasTouch: true, isMobile: true } });
    await page.click("#inspect");
    await page.locator("#screen").tap();
    await waitFor(page, "the history", () => document.getElementById("history").textContent !== "");
    const m = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      small: [...document.querySelectorAll("#inspector button, #share button")]
        .map((b) => b.getBoundingClientRect())
        .filter((r) => r.width < 44 || r.height < 44).length,
    }));
    assert.ok(m.scrollWidth <= 320, `the page is ${m.scrollWidth} px wide`);
    assert.equal(m.small, 0, "every button of the inspector is at least 44x44");
    assert.match(await text(page, "pixel-story"), /^\(\d+, \d+\): /);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
