// The page around the program: it starts the WebAssembly module, paints the
// frames it shows on the canvas with the view in words under them, and hands
// keys, button presses and gestures on the canvas to the program, whose own
// C++ makes of them the key codes that its getch() reads, as the PC's
// keyboard would, and keeps them in the PC's keyboard buffer
// (host/web/page_input.h); the page only passes the events along and wakes
// the program when it waits for a key.
//
// The address carries the keys read so far ("#keys=Left*3,Up*2", the
// --keys syntax of the native program, runs folded), kept current as keys
// are read; opening such an address replays them before the first key is
// read from the page. The program's own C++ parses and folds these lists
// (host/web/key_link.h); the page only passes the text along. "Copy link"
// copies the address, "Save picture" downloads the view as a 320x200 PNG.
// The buttons "Depth" and "Light" (and F2, F3) show the depth or the light
// buffer behind the picture in its place, named with its band of codes on
// the line under the canvas; pressed again, the picture. F1, ? and the Help
// button show the keys and gestures over the picture; Esc on the keyboard
// closes them and never ends the program (Esc is a browser's reflex key):
// the Esc button does. After the end the page offers to start again from
// the starting view or from the view the address holds.
//
// The canvas is an image to assistive technology, labelled with the view
// in words, and takes the keyboard's focus.
//
// Inspect (and F4) shows the inspector beside or under the picture: a
// click or a tap on the picture (or Shift with the arrows, from the
// middle) marks a pixel with a cross and shows its history, as the
// program draws the view again on its plain path and tells what it did
// there; the slider, its buttons and [ and ] step through the picture as it
// stood after each polygon. The program never sees these keys, and the
// page asks the inspector only while the program waits for a key, when its
// state is the view on the canvas (host/web/page_inspect.h).
//
// There are two builds of the program: shadowcube-simd.js draws with
// WebAssembly SIMD, about eight times as fast, and shadowcube.js without
// it, for browsers that lack it. The page asks the browser once, when it
// loads, whether it takes a module with a SIMD instruction, and loads the
// one that fits.
//
// For the browser tests the page keeps three plain markers: body's
// data-state ("loading", "drawing", "waiting" for a key, "ended",
// "failed") and data-module ("simd" or "plain", once chosen), and the
// canvas's data-frames, the number of frames shown since the last start.

// A module of one function, (func (result v128) i32.const 0 i8x16.splat
// i8x16.popcnt): it validates where the browser has WebAssembly SIMD.
const SIMD_PROBE = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15,
  253, 98, 11,
]);
const moduleKind = WebAssembly.validate(SIMD_PROBE) ? "simd" : "plain";
document.body.dataset.module = moduleKind;
// The module's factory, loaded once; every start of the program makes a
// fresh instance with it.
const factory = import(moduleKind === "simd" ? "./shadowcube-simd.js" : "./shadowcube.js")
  .then((glue) => glue.default);

const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const statusLine = document.getElementById("status");
const viewLine = document.getElementById("view");
const shownButtons = [...document.querySelectorAll("#keys button[data-shown]")];
const endedBox = document.getElementById("ended");
const restartButton = document.getElementById("restart");
const keyButtons = [...document.querySelectorAll("#keys button[data-key]")];
const copyButton = document.getElementById("copy-link");
const saveButton = document.getElementById("save-picture");
const linkField = document.getElementById("link");
const noticeLine = document.getElementById("notice");
const resumeButton = document.getElementById("resume");
const helpBox = document.getElementById("help");
const helpButton = document.getElementById("help-button");
const inspectButton = document.getElementById("inspect");
const inspectorBox = document.getElementById("inspector");
const storyLine = document.getElementById("pixel-story");
const stepSlider = document.getElementById("step");
const stepBackButton = document.getElementById("step-back");
const stepOnButton = document.getElementById("step-on");
const stepWordsLine = document.getElementById("step-words");
const historyBox = document.getElementById("history");

const HELP_KEYS =
  "F1 or ?: the keys · drag: turn · wheel: zoom · Shift+wheel: nearer/farther · keys: arrows, " +
  "PgUp/PgDn, + −, Enter: starting view";
const HELP_TOUCH = "Drag: turn · pinch: zoom · Help: the rest";
// A phone or tablet: a finger is the pointer.
const touchScreen = matchMedia("(pointer: coarse)");
const help = () => (touchScreen.matches ? HELP_TOUCH : HELP_KEYS);

function setState(state) {
  document.body.dataset.state = state;
}

// The keys and gestures over the picture, shown or not; body's data-help
// says which (for the browser tests).
function showHelp(shown) {
  helpBox.hidden = !shown;
  helpButton.setAttribute("aria-expanded", String(shown));
  document.body.dataset.help = shown ? "shown" : "hidden";
}

function showNotice(text) {
  noticeLine.textContent = text;
}

const KEYS_IN_ADDRESS = "#keys=";

// The key list in the page's address, or null when it has none.
function keysInAddress() {
  if (!location.hash.startsWith(KEYS_IN_ADDRESS)) return null;
  const list = location.hash.slice(KEYS_IN_ADDRESS.length);
  try {
    return decodeURIComponent(list);
  } catch {
    return list; // a stray "%": the parser names the item it is in
  }
}

// Puts the keys the program has read so far into the address, replacing
// the current history entry rather than adding one a key. An address whose
// keys were refused stays as it is until a key is read, so that it can be
// put right.
function showKeysInAddress(module, refused) {
  const keys = module.UTF8ToString(module._shadowcube_keys_read());
  if (!keys && (refused || !location.hash.startsWith(KEYS_IN_ADDRESS))) return;
  const hash = keys ? KEYS_IN_ADDRESS + keys : "";
  if (location.hash !== hash) {
    history.replaceState(history.state, "", hash || location.pathname + location.search);
  }
}

// The address is brought up to date a moment after the keys stop coming
// rather than at every view: each change of it takes the browser about a
// sixth of a millisecond, more than the rest of the page's work for a view.
// Copy link and Esc bring it up to date at once; body's data-address is
// "pending" meanwhile (for the browser tests).
const ADDRESS_DELAY_MS = 200;
const ESC = 27; // the key code that ends the program: the keys before it stay in the address
let addressTimer = 0;

function addressLater() {
  if (addressTimer) return;
  document.body.dataset.address = "pending";
  addressTimer = setTimeout(addressNow, ADDRESS_DELAY_MS);
}

function addressNow() {
  if (!addressTimer) return;
  addressDropped();
  if (run && run.module && !run.ended) showKeysInAddress(run.module, run.linkRefused);
}

function addressDropped() {
  clearTimeout(addressTimer);
  addressTimer = 0;
  delete document.body.dataset.address;
}

// How long the replay of an address's keys may keep the page busy before
// it lets the browser paint and handle input.
const REPLAY_SLICE_MS = 50;

// A promise that settles after the browser has painted what is on the
// canvas now, so that queued keys still show every view in turn.
function afterPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

let run = null; // the program now running: its module and frame count

// What the canvas shows: "picture", "depth" or "light".
let shown = "picture";

// An ImageData over Bytes of the module's memory at Address: painting it
// copies the pixels straight from there.
function imageAt(module, address, width, height) {
  const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, address, width * height * 4);
  return new ImageData(pixels, width, height);
}

// Shows what is asked for of the last view the program showed, and under
// it the view in words, or the buffer's name and band of codes in their
// place (in as many lines, so that the picture keeps its size). The
// program makes a buffer's picture only when it is shown (the program
// waits for a key meanwhile, so its buffers are the last view's).
function paint() {
  for (const b of shownButtons) b.setAttribute("aria-pressed", String(b.dataset.shown === shown));
  if (!run || run.frames === 0 || run.ended) return;
  if (inspector.on && inspector.step < inspector.steps - 1) {
    const address = run.module._shadowcube_step_picture(inspector.step);
    context.putImageData(imageAt(run.module, address, run.picture.width, run.picture.height), 0, 0);
    viewLine.textContent = run.words;
    drawCross();
    return;
  }
  if (shown === "picture") {
    context.putImageData(run.picture, 0, 0);
    viewLine.textContent = run.words;
    canvas.setAttribute("aria-label", `The figure, ${run.words}`);
    drawCross();
    return;
  }
  const { module, picture } = run;
  const which = shown === "light" ? 1 : 0;
  const address = module._shadowcube_buffer_picture(which);
  run.buffers[shown] ??= imageAt(module, address, picture.width, picture.height);
  context.putImageData(run.buffers[shown], 0, 0);
  viewLine.textContent = module.UTF8ToString(module._shadowcube_buffer_caption(which));
  canvas.setAttribute("aria-label", `The ${viewLine.textContent}`);
  drawCross();
}

// The inspector's state: on or off, the marked pixel, the step shown
// (steps - 1: the view itself) and the frame it was asked for.
const inspector = { on: false, pixel: null, step: 0, steps: 0, frame: -1 };

// A cross around the marked pixel, leaving the pixel itself to be seen.
function drawCross() {
  if (!inspector.on || !inspector.pixel) return;
  const { x, y } = inspector.pixel;
  context.fillStyle = "#f0f";
  context.fillRect(x - 5, y, 4, 1);
  context.fillRect(x + 2, y, 4, 1);
  context.fillRect(x, y - 5, 1, 4);
  context.fillRect(x, y + 2, 1, 4);
}

// The marked pixel's story for the view on the canvas.
function tellPixel() {
  const module = program();
  if (!module || !inspector.pixel) return;
  const { x, y } = inspector.pixel;
  storyLine.textContent = module.UTF8ToString(module._shadowcube_inspect_short(x, y));
  historyBox.textContent = module.UTF8ToString(module._shadowcube_inspect_text(x, y));
}

function showStep() {
  const module = program();
  if (!module) return;
  stepSlider.value = String(inspector.step);
  stepBackButton.disabled = inspector.step <= 0;
  stepOnButton.disabled = inspector.step >= inspector.steps - 1;
  stepWordsLine.textContent = module.UTF8ToString(module._shadowcube_step_words(inspector.step)) +
    (inspector.step === inspector.steps - 1 ? " (the view)" : "");
  paint();
}

// Brings the inspector up to the view on the canvas: its steps, and the
// marked pixel's story, once a view.
function inspectorNow() {
  const module = program();
  if (!inspector.on || !module || run.frames === 0) return;
  if (inspector.frame !== run.frames) {
    inspector.frame = run.frames;
    inspector.steps = module._shadowcube_steps();
    stepSlider.max = String(Math.max(0, inspector.steps - 1));
    inspector.step = inspector.steps - 1;
    tellPixel();
  }
  showStep();
}

function setInspecting(on) {
  inspector.on = on && !!program();
  inspectButton.setAttribute("aria-pressed", String(inspector.on));
  inspectorBox.hidden = !inspector.on;
  inspector.frame = -1;
  if (inspector.on) inspectorNow();
  else paint();
  document.body.dataset.inspecting = String(inspector.on);
}

function markPixel(x, y) {
  inspector.pixel = {
    x: Math.min(319, Math.max(0, x)),
    y: Math.min(199, Math.max(0, y)),
  };
  tellPixel();
  paint();
}

function stepBy(delta) {
  if (!inspector.on || inspector.steps === 0) return;
  inspector.step = Math.min(inspector.steps - 1, Math.max(0, inspector.step + delta));
  showStep();
}

// Asking for what is shown already goes back to the picture.
function switchTo(asked) {
  shown = asked === shown ? "picture" : asked;
  paint();
}

function start() {
  addressDropped();
  endedBox.hidden = true;
  showHelp(false);
  for (const b of [...keyButtons, ...shownButtons]) b.disabled = false;
  saveButton.disabled = true;
  copyButton.disabled = true;
  inspectButton.disabled = true;
  Object.assign(inspector, { on: false, pixel: null, step: 0, steps: 0, frame: -1 });
  inspectButton.setAttribute("aria-pressed", "false");
  inspectorBox.hidden = true;
  linkField.hidden = true;
  showNotice("");
  statusLine.textContent = "Loading…";
  setState("loading");
  canvas.dataset.frames = "0";

  const thisRun = {
    module: null, // the program's module, once it can take keys
    waiter: null, // resolves the pending nextKey() promise
    frames: 0,
    ended: false,
    // The last frame shown, over the module's memory, where the program
    // writes every frame; and the buffers' pictures likewise, once shown.
    picture: null,
    buffers: {},
    words: "", // the view in words
    sliceStart: 0, // when the replay last let the browser in
    linkRefused: false, // the address's keys are not a key list
  };
  run = thisRun;
  const linkedKeys = keysInAddress();
  // A program replaced by a new start (a new address) is left waiting for
  // ever and shows nothing more.
  const current = () => run === thisRun;

  const page = {
    show(view) {
      if (!current()) return;
      if (!thisRun.picture) {
        canvas.width = view.width;
        canvas.height = view.height;
        thisRun.picture = imageAt(module, view.picture, view.width, view.height);
      }
      thisRun.words = view.words;
      thisRun.frames += 1;
      // The inspector catches up once the program waits for a key (the
      // next animation frame comes after that).
      if (inspector.on) {
        inspector.step = inspector.steps; // the view itself until then
        requestAnimationFrame(inspectorNow);
      }
      paint();
      canvas.dataset.frames = String(thisRun.frames);
      if (thisRun.frames === 1) {
        // The keys go to the program wherever the focus is; on the canvas
        // it says so to assistive technology too.
        if (document.activeElement === document.body) canvas.focus({ preventScroll: true });
        statusLine.textContent = help();
        saveButton.disabled = false;
        copyButton.disabled = false;
        inspectButton.disabled = false;
      }
    },
    // Views of the address's keys that the program passed over rather
    // than drew: counted as shown.
    passedOver(views) {
      if (!current()) return;
      thisRun.frames += views;
      canvas.dataset.frames = String(thisRun.frames);
    },
    nextKey() {
      if (!current()) return new Promise(() => {});
      // The address's keys come first, as fast as the views are drawn.
      const linked = module._shadowcube_linked_key();
      if (linked >= 0) {
        if (performance.now() - thisRun.sliceStart < REPLAY_SLICE_MS) return linked;
        return afterPaint().then(() => {
          thisRun.sliceStart = performance.now();
          return linked;
        });
      }
      addressLater();
      const code = module._shadowcube_take_key();
      if (code === ESC) addressNow();
      if (code >= 0) return afterPaint().then(() => code);
      setState("waiting");
      return new Promise((resolve) => {
        thisRun.waiter = resolve;
      });
    },
    ended() {
      if (!current()) return;
      thisRun.ended = true;
      // Text mode again: nothing of the picture stays on the screen.
      context.fillStyle = "#000";
      context.fillRect(0, 0, canvas.width, canvas.height);
      for (const b of [...keyButtons, ...shownButtons]) b.disabled = true;
      saveButton.disabled = true;
      setInspecting(false);
      inspectButton.disabled = true;
      endedBox.hidden = false;
      // The keys read before Esc are in the address: they lead back there.
      resumeButton.hidden = !location.hash.startsWith(KEYS_IN_ADDRESS);
      showHelp(false);
      statusLine.textContent = "";
      viewLine.textContent = "";
      canvas.setAttribute("aria-label", "The program has ended");
      setState("ended");
      restartButton.focus();
    },
  };

  const module = {
    shadowcubePage: page,
    // Before the program starts: the keys it reads first.
    onRuntimeInitialized() {
      thisRun.sliceStart = performance.now();
      thisRun.module = module;
      if (linkedKeys === null) return;
      // With its length: a NUL in it is refused, not the end of the list.
      const length = module.lengthBytesUTF8(linkedKeys);
      if (!module.ccall("shadowcube_link_keys", "number", ["string", "number"], [linkedKeys, length])) {
        thisRun.linkRefused = true;
        const why = module.UTF8ToString(module._shadowcube_link_error());
        showNotice(`The keys in the address were not used: ${why}. This is the starting view.`);
      }
    },
    onAbort(what) {
      if (!current()) return;
      const loading = document.body.dataset.state === "loading";
      fail(`the program ${loading ? "could not be loaded" : "stopped"}: ${what}`);
    },
  };
  factory.then((createShadowcube) => createShadowcube(module)).catch((error) => {
    if (current()) fail(`the program could not be loaded: ${error}`);
  });
}

// Says what went wrong; the first message is the one that counts.
function fail(message) {
  if (document.body.dataset.state === "failed") return;
  if (run) run.ended = true;
  for (const b of [...keyButtons, ...shownButtons, saveButton, copyButton, inspectButton])
    b.disabled = true;
  statusLine.textContent = `shadowcube: ${message}`;
  setState("failed");
}

// The running program's module, or null before it can take keys and after
// its end.
function program() {
  return run && !run.ended ? run.module : null;
}

// Gives the program the next code of its keyboard buffer if it waits for
// one and one is there.
function wake() {
  const module = program();
  if (!module || !run.waiter) return;
  const code = module._shadowcube_take_key();
  if (code < 0) return;
  if (code === ESC) addressNow();
  const resolve = run.waiter;
  run.waiter = null;
  setState("drawing");
  resolve(code);
}

// Hands a key to the program, which says what it is: "" for one that is not
// the program's, "program", "depth" or "light" for the keys that switch
// what is shown (F2 and F3, as in the window and the terminal), "help" for
// F1 and ?, "escape" for Esc on the keyboard (host/web/page_keys.h).
function pressKey(code, key, held, button = false) {
  const module = program();
  if (!module) return "";
  // The names go through the module's room for them: ccall, called while
  // the program waits for a key, answers only after that wait.
  const room = module._shadowcube_name_room();
  module.stringToUTF8(code, module._shadowcube_key_code(), room);
  module.stringToUTF8(key, module._shadowcube_key_key(), room);
  const what = module.UTF8ToString(module._shadowcube_key_down(held ? 1 : 0, button ? 1 : 0));
  if (what === "program") wake();
  return what;
}

// The inspector's own keys while it is on, which the program never sees:
// [ and ] step, Shift with an arrow moves the mark; the slider and the
// history keep the keys they move by.
const MARK_MOVES = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
function inspectorKey(event) {
  if (!inspector.on) return false;
  if (event.target === stepSlider || event.target === historyBox) {
    return event.key.startsWith("Arrow") || ["Home", "End", "PageUp", "PageDown"].includes(event.key);
  }
  if (event.key === "[" || event.key === "]") {
    event.preventDefault();
    stepBy(event.key === "]" ? 1 : -1);
    return true;
  }
  const move = MARK_MOVES[event.key];
  if (event.shiftKey && move) {
    event.preventDefault();
    const from = inspector.pixel ?? { x: 160, y: 100 };
    markPixel(from.x + move[0], from.y + move[1]);
    return true;
  }
  return false;
}

document.addEventListener("keydown", (event) => {
  if (inspectorKey(event)) return;
  // Before the start and after the end the keys belong to the browser (and
  // Enter to the focused "Start again").
  const what = pressKey(event.code, event.key, event.ctrlKey || event.altKey || event.metaKey);
  if (!what) return;
  // Esc closes the help; otherwise it stays the browser's.
  if (what === "escape") {
    if (helpBox.hidden) return;
    event.preventDefault();
    showHelp(false);
    return;
  }
  // Arrows, Page Up/Down and Space would scroll the page; F1 would open the
  // browser's help.
  event.preventDefault();
  if (event.repeat || what === "program") return;
  if (what === "help") showHelp(helpBox.hidden);
  else if (what === "inspect") setInspecting(!inspector.on);
  else switchTo(what);
});

// Gestures on the canvas, as the window has them: a drag turns the figure
// under the hand, two fingers pinching apart or together and the wheel (a
// touchpad's pinch comes as Ctrl+wheel) zoom by the focal length, and
// Shift+wheel comes nearer or goes farther, by the same rules as in the
// window: the program makes the steps (host/input/pointer_steps.h) out of
// the motion the page measures.
// It counts motion in whole units, as the window's pixels are; the page's
// are 1/256 CSS pixel, each position rounded to them, so that the steps do
// not depend on how the motion is cut into events.
const UNITS_PER_PIXEL = 256;
const units = (pixels) => Math.round(pixels * UNITS_PER_PIXEL);
// A wheel notch: 100 pixels in most browsers, or 3 lines, or a page.
const WHEEL_NOTCH = [100, 3, 1];

const pointers = new Map(); // pointer id -> its last position, in units
let fingersApart = 0; // the distance between two fingers, in units

function fingerDistance() {
  const [a, b] = pointers.values();
  return Math.round(Math.hypot(a.x - b.x, a.y - b.y));
}

// A finger more or fewer: each gesture starts afresh from where they are.
function restartGesture() {
  program()?._shadowcube_gesture_restart();
  if (pointers.size === 2) fingersApart = fingerDistance();
}

// The pixel under a point of the canvas.
function pixelAt(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - box.left) / box.width) * canvas.width),
    y: Math.floor(((event.clientY - box.top) / box.height) * canvas.height),
  };
}

canvas.addEventListener("pointerdown", (event) => {
  if (!program()) return;
  if (event.pointerType === "mouse" && event.button !== 0) return;
  // Inspecting, the pointer marks pixels rather than turning the figure.
  if (inspector.on) {
    event.preventDefault();
    const { x, y } = pixelAt(event);
    markPixel(x, y);
    return;
  }
  if (pointers.size >= 2) return;
  event.preventDefault();
  canvas.setPointerCapture(event.pointerId);
  pointers.set(event.pointerId, { x: units(event.clientX), y: units(event.clientY) });
  restartGesture();
});

canvas.addEventListener("pointermove", (event) => {
  const last = pointers.get(event.pointerId);
  if (!last) return;
  const x = units(event.clientX), y = units(event.clientY);
  const dx = x - last.x, dy = y - last.y;
  last.x = x;
  last.y = y;
  const module = program();
  if (!module) return;
  const width = units(canvas.getBoundingClientRect().width);
  if (pointers.size === 1) {
    module._shadowcube_drag(dx, dy, width);
  } else {
    const distance = fingerDistance();
    module._shadowcube_pinch(distance - fingersApart, width);
    fingersApart = distance;
  }
  wake();
});

function pointerGone(event) {
  if (!pointers.delete(event.pointerId)) return;
  restartGesture();
}
canvas.addEventListener("pointerup", pointerGone);
canvas.addEventListener("pointercancel", pointerGone);

// Not passive: the page must neither scroll nor zoom (Ctrl+wheel, a
// touchpad's pinch) under the wheel on the canvas.
canvas.addEventListener("wheel", (event) => {
  const module = program();
  if (!module) return;
  event.preventDefault();
  // Shift+wheel moves nearer and farther; browsers make it a sideways
  // scroll, where away from the user is to the left.
  const delta = event.shiftKey && event.deltaY === 0 ? event.deltaX : event.deltaY;
  module._shadowcube_wheel(-delta / (WHEEL_NOTCH[event.deltaMode] ?? 1), event.shiftKey ? 1 : 0);
  wake();
}, { passive: false });

// The help line follows a change of pointer (a tablet's keyboard cover).
touchScreen.addEventListener("change", () => {
  if (run && !run.ended && run.frames > 0) statusLine.textContent = help();
});

// A button names its key as a KeyboardEvent's key does.
for (const button of keyButtons) {
  button.addEventListener("click", () => pressKey("", button.dataset.key, false, true));
}
helpButton.addEventListener("click", () => showHelp(helpBox.hidden));
for (const button of shownButtons) {
  button.addEventListener("click", () => switchTo(button.dataset.shown));
}
inspectButton.addEventListener("click", () => setInspecting(!inspector.on));
stepBackButton.addEventListener("click", () => stepBy(-1));
stepOnButton.addEventListener("click", () => stepBy(1));
stepSlider.addEventListener("input", () => {
  inspector.step = Number(stepSlider.value);
  showStep();
});

restartButton.addEventListener("click", () => {
  // A fresh start: the starting view, and an address without keys.
  history.replaceState(history.state, "", location.pathname + location.search);
  start();
  canvas.focus();
});
// The keys the address holds again: the view at the end.
resumeButton.addEventListener("click", () => {
  start();
  canvas.focus();
});
// An address with other keys typed or pasted over this one: those keys,
// from a fresh start. (replaceState above and in showKeysInAddress does
// not come here.)
window.addEventListener("hashchange", () => {
  if (document.body.dataset.state !== "failed") start();
});

copyButton.addEventListener("click", async () => {
  addressNow();
  const address = location.href;
  try {
    await navigator.clipboard.writeText(address);
    linkField.hidden = true;
    showNotice("Link copied: it opens this view.");
  } catch {
    // No clipboard for this page (refused, or not a secure context): the
    // address in a field, selected, for the user to copy.
    linkField.value = address;
    linkField.hidden = false;
    linkField.focus();
    linkField.select();
    showNotice("Copy the link from the field below (Ctrl+C or Cmd+C).");
  }
});

// The view as the native --screenshot writes it: 320x200, each pixel its
// palette colour, from the last frame the program showed.
saveButton.addEventListener("click", () => {
  if (!run || run.frames === 0 || run.ended) return;
  const picture = document.createElement("canvas");
  const image = run.picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.getContext("2d").putImageData(image, 0, 0);
  picture.toBlob((blob) => {
    if (!blob) {
      showNotice("The picture could not be made.");
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = "shadowcube.png";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  }, "image/png");
});

start();
