// Gestures on the canvas in headless Chromium: mouse drags, the wheel and
// touches (the DevTools protocol's touch events) give the program the keys
// they stand for, so the canvas ends on the native program's view of those
// keys, pixel for pixel, and the line under it says where the viewer is.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  canvasPixels,
  firstDifference,
  LIMIT,
  nativeViews,
  openPage,
  sharedBrowser,
  waitForFrames,
} from "./harness.mjs";


const session = sharedBrowser();

// The canvas's box in the page's coordinates.
async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

// Waits until the program has read every code of the key list and checks
// the canvas against the native view after it.
async function expectView(page, keyList, what) {
  const views = await nativeViews(keyList);
  await waitForFrames(page, views.length);
  assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null, what);
  assert.deepEqual(page.errors, []);
}

const viewLine = (page) => page.textContent("#view");

describe("mouse", () => {
  test("a drag turns the figure under the hand, 1/36 of the picture's width a step", LIMIT, async () => {
    const page = await openPage(session);
    const box = await canvasBox(page);
    const step = box.width / 36;
    const x = box.x + box.width / 4, y = box.y + box.height / 4;
    // Right 10.5 steps and down 3.5, in 20 moves: 10 Right and 3 Page Up.
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 10.5 * step, y + 3.5 * step, { steps: 20 });
    await page.mouse.up();
    await expectView(page, "Right*10,PageUp*3", "after a drag right and down");
    assert.equal(await viewLine(page), "azimuth 290°, polar 30°, distance 300, focal length 145");

    // Back left and up, past the start: 14 Left and 5 Page Down.
    await page.mouse.move(x + 10.5 * step, y + 3.5 * step);
    await page.mouse.down();
    await page.mouse.move(x - 3.7 * step, y - 1.8 * step, { steps: 7 });
    await page.mouse.up();
    await expectView(page, "Right*10,PageUp*3,Left*14,PageDown*5", "after a drag back");

    // A move without the button, or with another, turns nothing.
    await page.mouse.move(x + 20 * step, y);
    await page.mouse.down({ button: "right" });
    await page.mouse.move(x, y, { steps: 5 });
    await page.mouse.up({ button: "right" });
    await expectView(page, "Right*10,PageUp*3,Left*14,PageDown*5", "after moves without a drag");
    await page.close();
  });

  test("a fast drag across the whole picture is a full turn: no step lost", LIMIT, async () => {
    const page = await openPage(session);
    const box = await canvasBox(page);
    const y = box.y + box.height / 2;
    // One move of 36.5 steps: far more than the keyboard buffer's 15 keys.
    await page.mouse.move(box.x + 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + 2 + box.width * (36.5 / 36), y);
    await page.mouse.up();
    await expectView(page, "Right*36", "after a fast drag");
    await page.close();
  });

  test("the wheel zooms by the focal length, as Ctrl+wheel (a touchpad's pinch) does; Shift+wheel comes nearer or goes farther", LIMIT, async () => {
    // A window too small for the page: the wheel could scroll it.
    const page = await openPage(session, { width: 360, height: 260 });
    const box = await canvasBox(page);
    await page.evaluate(() => {
      window.wheels = [];
      window.addEventListener("wheel", (e) => window.wheels.push(e.defaultPrevented));
    });
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (const dy of [-100, -100, -100, 100]) await page.mouse.wheel(0, dy);
    await expectView(page, "Plus*3,Minus", "after notches of the wheel");
    // A touchpad's small deltas add up: 30 of 10 pixels are 3 notches.
    for (let i = 0; i < 30; ++i) await page.mouse.wheel(0, 10);
    await expectView(page, "Plus*3,Minus,Minus*3", "after fine wheel steps");
    await page.keyboard.down("Control");
    for (const dy of [-100, -100, 100, 100, 100]) await page.mouse.wheel(0, dy);
    await page.keyboard.up("Control");
    await expectView(page, "Plus*3,Minus,Minus*3,Plus*2,Minus*3", "after Ctrl+wheel");
    await page.keyboard.down("Shift");
    for (const dy of [100, 100, 100, -100]) await page.mouse.wheel(0, dy);
    // A sideways scroll, as browsers make of Shift+wheel: to the right is
    // toward the user.
    await page.mouse.wheel(100, 0);
    await page.keyboard.up("Shift");
    await expectView(page, "Plus*3,Minus,Minus*3,Plus*2,Minus*3,Down*3,Up,Down", "after Shift+wheel");
    assert.equal(await viewLine(page), "azimuth 30°, polar 60°, distance 330 (the near limit cuts the figure), focal length 125");
    // The page took every wheel turn on the canvas for itself.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.equal(await page.evaluate(() => window.scrollX), 0);
    assert.ok((await page.evaluate(() => window.wheels)).every((held) => held));
    await page.close();
  });
});

describe("touch", () => {
  // The DevTools protocol's touches, as a phone's screen sends them.
  async function touchScreen(page) {
    const cdp = await page.context().newCDPSession(page);
    return async (type, points) => {
      await cdp.send("Input.dispatchTouchEvent", {
        type,
        touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 2, radiusY: 2, force: 1 })),
      });
    };
  }
  const phone = { width: 390, height: 844 };

  test("a finger's drag turns, two fingers' pinch zooms by the focal length; the page stays put", LIMIT, async () => {
    const page = await openPage(session, phone, { device: { hasTouch: true, isMobile: true } });
    const touch = await touchScreen(page);
    const box = await canvasBox(page);
    const step = box.width / 36;
    const x = box.x + box.width / 3, y = box.y + box.height / 3;
    // Left 6.5 steps and up 2.5 in ten moves: 6 Left and 2 Page Down.
    await touch("touchStart", [[x, y]]);
    for (let i = 1; i <= 10; ++i) await touch("touchMove", [[x - 0.65 * i * step, y - 0.25 * i * step]]);
    await touch("touchEnd", []);
    await expectView(page, "Left*6,PageDown*2", "after a drag of one finger");

    // Two fingers 4 steps apart spread to 12.5 apart: 8 Plus, half a step
    // left over; then they close to 1.3 apart: 10 Minus.
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    const apart = (d) => [[cx - (d * step) / 2, cy], [cx + (d * step) / 2, cy]];
    await touch("touchStart", apart(4));
    for (let d = 4.5; d <= 12.5; d += 0.5) await touch("touchMove", apart(d));
    await expectView(page, "Left*6,PageDown*2,Plus*8", "after the fingers spread");
    for (let d = 12; d >= 1.5; d -= 0.5) await touch("touchMove", apart(d));
    await touch("touchMove", apart(1.3));
    await touch("touchEnd", []);
    await expectView(page, "Left*6,PageDown*2,Plus*8,Minus*10", "after the fingers closed");
    assert.equal(await viewLine(page),
                 "azimuth 90°, polar 80°, distance 300 (the near limit cuts the figure), focal length 125");

    // Neither the drag nor the pinch zoomed or scrolled the page.
    const viewport = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
    assert.deepEqual(viewport, { scale: 1, x: 0, y: 0 });
    await page.close();
  });

  test("on a touch screen the help line names the gestures", LIMIT, async () => {
    const page = await openPage(session, phone, { device: { hasTouch: true, isMobile: true } });
    assert.match(await page.textContent("#status"), /Drag: turn · pinch: zoom · Help: the rest/);
    await page.close();
    const desk = await openPage(session);
    assert.match(await desk.textContent("#status"), /F1 or \?: the keys · drag: turn · wheel: zoom/);
    await desk.close();
  });
});
