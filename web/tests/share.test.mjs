// Sharing a view: the address carries the keys read so far, an address
// with keys opens on the native program's view of them, "Copy link" copies
// the address and "Save picture" downloads the native screenshot's pixels.

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { describe, test } from "node:test";

import {
  canvasPixels,
  decodeViewPng,
  firstDifference,
  HEIGHT,
  LIMIT,
  nativeScreenshot,
  nativeViews,
  openPage,
  sharedBrowser,
  waitFor,
  waitForFrames,
  waitForState,
  WIDTH,
} from "./harness.mjs";

const session = sharedBrowser();

// The page opened at the address with Hash, once it has shown Frames
// frames and waits for a key.
const openAt = (hash, frames, context = null) => openPage(session, undefined, { hash, frames, context });

// The address once the page has brought it up to date with the keys read.
const hashOf = async (page) => {
  await waitFor(page, "the address brought up to date", () => !document.body.dataset.address);
  return page.evaluate(() => location.hash);
};
const notice = (page) => page.textContent("#notice");

describe("the address", () => {
  // [address keys, native key list, codes, the address once it is read]
  for (const [keys, list, codes, folded] of [
    ["Left*3,Up*2", "Left*3,Up*2", 10, "Left*3,Up*2"],
    ["left,LEFT,Left,pageDOWN*2,plus,Enter,72,0", "Left*3,PageDown*2,Plus,Enter,72,0", 14,
     "Left*3,PageDown*2,Plus,Enter,72,0"],
    // Percent-escapes are read as the characters they stand for.
    ["Right%2CMinus*2", "Right,Minus*2", 4, "Right,Minus*2"],
    // Long enough that the replay lets the browser paint in between.
    ["Right*150,PageUp*50", "Right*150,PageUp*50", 400, "Right*150,PageUp*50"],
  ]) {
    test(`#keys=${keys} opens on the native view of those keys`, LIMIT, async () => {
      const page = await openAt(`#keys=${keys}`, codes + 1);
      const views = await nativeViews(list);
      assert.equal(views.length, codes + 1);
      assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null);
      assert.equal(await hashOf(page), `#keys=${folded}`);
      assert.equal(await notice(page), "");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  for (const [keys, says] of [
    ["Left,Nope", "unknown key 'Nope'"],
    ["Up*0", "bad repeat count in key item 'Up*0'"],
    ["Left,,Up", "empty item"],
    ["Left%2", "'Left%2'"],
    // More than the page could ever have written (four days of a key held).
    [Array(101).fill("Left*100000").join(","), "gives 20200000 key codes; the page takes 10000000 at most"],
    // A NUL, or anything after one, is no key: refused, not cut off there.
    ["Left%00,Bogus*0,%3Cjunk", "'Left\\x00'"],
    ["Left,Up%00", "'Up\\x00'"],
  ]) {
    test(`#keys=${keys} is refused with a message, and the starting view is shown`, LIMIT, async () => {
      const page = await openAt(`#keys=${keys}`, 1);
      const text = await notice(page);
      assert.match(text, /^The keys in the address were not used: /);
      assert.ok(text.includes(says), text);
      assert.match(text, /This is the starting view\.$/);
      const [initial] = await nativeViews("");
      assert.equal(firstDifference(await canvasPixels(page), initial), null);
      // The address stays as it was given until a key is read.
      assert.equal(await hashOf(page), `#keys=${keys}`);
      await page.keyboard.press("ArrowLeft");
      await waitForFrames(page, 3);
      assert.equal(await hashOf(page), "#keys=Left");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  // A link as long as the page writes after a long use: taken, and opened
  // in a moment, its views passed over rather than drawn one by one.
  test("a long link opens at once on its view", LIMIT, async () => {
    const list = "Left*100000,Right*100000,Up*3,Left*100000";
    const started = Date.now();
    const page = await openAt(`#keys=${list}`, 600007);
    const seconds = (Date.now() - started) / 1000;
    console.log(`[ MEASURED ] #keys=${list} (600006 codes) open in ${seconds.toFixed(2)} s`);
    assert.ok(seconds < 30, `${seconds} s`);
    assert.equal(firstDifference(await canvasPixels(page), (await nativeScreenshot(list)).rgba), null);
    assert.equal(await notice(page), "");
    assert.equal(await hashOf(page), `#keys=${list}`);
    // The address the page writes after one more key opens again.
    await page.keyboard.press("ArrowLeft");
    await waitForFrames(page, 600009);
    const again = await openAt(await hashOf(page), 600009);
    assert.equal(await notice(again), "");
    assert.equal(firstDifference(await canvasPixels(again), await canvasPixels(page)), null);
    assert.deepEqual(page.errors, []);
    await again.close();
    await page.close();
  });

  test("keys pressed go into the address, folded, in one history entry", LIMIT, async () => {
    const page = await openAt("", 1);
    const entries = await page.evaluate(() => history.length);
    assert.equal(await hashOf(page), "");
    let shown = 1;
    for (const [step, codes, hash] of [
      ["ArrowLeft", 2, "Left"], ["ArrowLeft", 2, "Left*2"], ["ArrowLeft", 2, "Left*3"],
      ["ArrowUp", 2, "Left*3,Up"], ["click +", 1, "Left*3,Up,Plus"], ["Shift+KeyH", 1, "Left*3,Up,Plus,72"],
      ["click ArrowUp", 2, "Left*3,Up,Plus,72,Up"],
    ]) {
      if (step.startsWith("click ")) await page.click(`#keys button[data-key="${step.slice(6)}"]`);
      else await page.keyboard.press(step);
      shown += codes;
      await waitForFrames(page, shown);
      assert.equal(await hashOf(page), `#keys=${hash}`, `after ${step}`);
    }
    assert.equal(await page.evaluate(() => history.length), entries);
    // The address opens on the same view.
    const again = await openAt(await hashOf(page), shown);
    assert.equal(firstDifference(await canvasPixels(again), await canvasPixels(page)), null);
    await again.close();
    await page.close();
  });

  test("another address typed over it starts again with its keys", LIMIT, async () => {
    const page = await openAt("#keys=Left*2", 5);
    await page.evaluate(() => { location.hash = "#keys=Right,Plus"; });
    await waitForFrames(page, 4);
    const views = await nativeViews("Right,Plus");
    assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null);
    assert.equal(await hashOf(page), "#keys=Right,Plus");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("after Esc, the page starts again from the starting view or from the view the address holds", LIMIT, async () => {
    const page = await openAt("#keys=Left", 3);
    await page.keyboard.press("ArrowUp");
    await waitForFrames(page, 5);
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    assert.equal(await hashOf(page), "#keys=Left,Up");
    assert.ok(await page.isVisible("#resume"));
    // Back to the view at the end: the address's keys replayed.
    await page.click("#resume");
    await waitForFrames(page, 5);
    const views = await nativeViews("Left,Up");
    assert.equal(firstDifference(await canvasPixels(page), views.at(-1)), null);
    assert.equal(await hashOf(page), "#keys=Left,Up");
    // From the start: the starting view, and an address without keys.
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    await page.click("#restart");
    await waitForFrames(page, 1);
    assert.equal(await hashOf(page), "");
    const [initial] = await nativeViews("");
    assert.equal(firstDifference(await canvasPixels(page), initial), null);
    // Ended before any key: nothing to go back to but the start.
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    assert.ok(!(await page.isVisible("#resume")));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("Copy link", () => {
  test("copies the address of the view", LIMIT, async () => {
    const context = await session.browser.newContext();
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.url });
    const page = await openAt("#keys=PageDown*2", 5, context);
    await page.keyboard.press("ArrowRight");
    await waitForFrames(page, 7);
    await page.click("#copy-link");
    await waitFor(page, "a notice on the page", () => document.getElementById("notice").textContent !== "");
    assert.equal(await notice(page), "Link copied: it opens this view.");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${session.url}#keys=PageDown*2,Right`);
    assert.ok(await page.isHidden("#link"));
    await context.close();
  });

  test("where the clipboard is refused, shows the address selected", LIMIT, async () => {
    const context = await session.browser.newContext();
    await context.addInitScript(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
    });
    const page = await openAt("#keys=Up", 3, context);
    await page.click("#copy-link");
    await page.waitForSelector("#link", { state: "visible" });
    const field = await page.evaluate(() => {
      const link = document.getElementById("link");
      return { value: link.value, focused: document.activeElement === link,
               selected: [link.selectionStart, link.selectionEnd] };
    });
    assert.deepEqual(field, { value: `${session.url}#keys=Up`, focused: true,
                              selected: [0, `${session.url}#keys=Up`.length] });
    assert.match(await notice(page), /^Copy the link from the field below/);
    await context.close();
  });
});

describe("Save picture", () => {
  for (const [hash, frames, press, list] of [
    ["", 1, [], ""],
    ["#keys=Left*3,Up*2", 11, ["ArrowRight", "+"], "Left*3,Up*2,Right,Plus"],
  ]) {
    test(`downloads the native screenshot of '${list}'`, LIMIT, async () => {
      const page = await openAt(hash, frames);
      let shown = frames;
      for (const key of press) {
        await page.keyboard.press(key);
        shown += key.startsWith("Arrow") ? 2 : 1;
        await waitForFrames(page, shown);
      }
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-picture")]);
      assert.equal(download.suggestedFilename(), "shadowcube.png");
      const saved = decodeViewPng(await readFile(await download.path()));
      assert.equal(saved.width, WIDTH);
      assert.equal(saved.height, HEIGHT);
      const native = await nativeScreenshot(list);
      assert.equal(firstDifference(saved.rgba, native.rgba), null);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test("waits for the first view and stops after the end", LIMIT, async () => {
    const page = await openAt("", 1);
    assert.ok(await page.isEnabled("#save-picture"));
    await page.click('#keys button[data-key="Escape"]');
    await waitForState(page, "ended");
    assert.ok(await page.isDisabled("#save-picture"));
    assert.ok(await page.isEnabled("#copy-link"));
    await page.close();
  });
});
