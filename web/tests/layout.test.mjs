// The page's layout in headless Chromium, on phones and on a desktop: no
// sideways scrolling from 320 CSS pixels up, every button a finger's size,
// and the picture as large as its room in the 4:3 shape.

import assert from "node:assert/strict";
import { test } from "node:test";

import { LIMIT, openPage, sharedBrowser, waitForState } from "./harness.mjs";

const TARGET = 44; // CSS pixels, the usual smallest touch target

const session = sharedBrowser();

// What a person sees of the layout: overflow, the buttons' sizes, and the
// picture against the room it has.
function measure(target) {
  const width = document.documentElement.clientWidth;
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
  const outside = [...document.querySelectorAll("body *")].filter(shown).filter((e) => {
    const r = e.getBoundingClientRect();
    return r.left < -0.5 || r.right > width + 0.5;
  });
  const small = [...document.querySelectorAll("button")].filter(shown).filter((b) => {
    const r = b.getBoundingClientRect();
    return r.width < target || r.height < target;
  });
  const canvas = document.getElementById("screen").getBoundingClientRect();
  const stage = document.getElementById("stage").getBoundingClientRect();
  const view = document.getElementById("view").getBoundingClientRect();
  return {
    scrollWidth: document.documentElement.scrollWidth,
    width,
    scrollHeight: document.documentElement.scrollHeight,
    height: innerHeight,
    outside: outside.map((e) => e.id || e.textContent.trim() || e.tagName),
    small: small.map((b) => `${b.textContent.trim()} ${b.offsetWidth}x${b.offsetHeight}`),
    canvas: { w: canvas.width, h: canvas.height, bottom: canvas.bottom },
    stage: { w: stage.width, h: stage.height },
    viewTop: view.top,
  };
}

for (const { width, height, phone } of [
  { width: 320, height: 568, phone: true },
  { width: 390, height: 844, phone: true },
  { width: 1280, height: 800, phone: false },
]) {
  test(`at ${width}x${height}: no overflow, no button under ${TARGET} px, the picture fills its room`, LIMIT, async () => {
    const page = await openPage(session, { width, height }, phone ? { device: { hasTouch: true, isMobile: true } } : {});
    const m = await page.evaluate(measure, TARGET);
    assert.ok(m.scrollWidth <= m.width, `the page is ${m.scrollWidth} px wide in ${m.width}`);
    assert.deepEqual(m.outside, [], "elements beyond the sides");
    assert.deepEqual(m.small, [], `buttons under ${TARGET}x${TARGET}`);
    // Everything fits the screen, with the picture as large as its room
    // allows in one direction, 4:3, and its line right under it.
    assert.ok(m.scrollHeight <= m.height, `the page is ${m.scrollHeight} px tall in ${m.height}`);
    assert.ok(Math.abs(m.canvas.w / m.canvas.h - 4 / 3) < 0.01, `4:3: ${m.canvas.w}x${m.canvas.h}`);
    assert.ok(Math.abs(m.canvas.w - m.stage.w) < 1 || Math.abs(m.canvas.h - m.stage.h) < 1,
              `picture ${m.canvas.w}x${m.canvas.h} in a room of ${m.stage.w}x${m.stage.h}`);
    if (phone) assert.ok(Math.abs(m.canvas.w - width) < 1, "a phone's picture is as wide as the screen");
    assert.ok(m.viewTop >= m.canvas.bottom - 0.5 && m.viewTop - m.canvas.bottom < 16,
              `the view line ${m.viewTop - m.canvas.bottom} px under the picture`);

    // The help over the picture stays within it.
    await page.click("#help-button");
    const help = await page.evaluate(() => {
      const h = document.getElementById("help").getBoundingClientRect();
      const c = document.getElementById("screen").getBoundingClientRect();
      return { inside: h.left >= c.left - 0.5 && h.right <= c.right + 0.5 && h.top >= c.top - 0.5 &&
                       h.bottom <= c.bottom + 0.5, scrollWidth: document.documentElement.scrollWidth };
    });
    assert.ok(help.inside, "the help lies over the picture");
    assert.ok(help.scrollWidth <= m.width, "the help makes the page no wider");
    await page.click("#help-button");

    // The end of the program: its buttons are a finger's size too.
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    const ended = await page.evaluate(measure, TARGET);
    assert.deepEqual(ended.small, [], "after the end");
    assert.deepEqual(ended.outside, [], "after the end");
    await page.close();
  });
}
