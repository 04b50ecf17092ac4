// The page around the program: it starts the WebAssembly module, paints the
// frames it shows on the canvas with the view in words under them, and turns
// keys, button presses and gestures on the canvas into the key codes that
// the program's getch() reads, as the PC's keyboard would.
//
// The address carries the keys read so far ("#keys=Left*3,Up*2", the
// --keys syntax of the native program, runs folded), kept current as keys
// are read; opening such an address replays them before the first key is
// read from the page. The program's own C++ parses and folds these lists
// (host/web/key_link.h); the page only passes the text along. "Copy link"
// copies the address, "Save picture" downloads the view as a 320x200 PNG.
// The buttons "Depth" and "Light" (and F2, F3) show the depth or the light
// buffer behind the picture in its place, named with its band of codes on
// the line under the canvas; pressed again, the picture.
//
// For the browser tests the page keeps two plain markers: body's data-state
// ("loading", "drawing", "waiting" for a key, "ended", "failed") and the
// canvas's data-frames, the number of frames shown since the last start.

import createShadowcube from "./shadowcube.js";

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

// The screen of mode 13h and the PC's key codes, as the program has them
// in pc/screen_size.h and pc/keys.h.
const WIDTH = 320;
const HEIGHT = 200;

// Keys without a character arrive as 0 and then their scan code.
const NAMED_KEYS = new Map([
  ["ArrowUp", [0, 72]],
  ["ArrowDown", [0, 80]],
  ["ArrowLeft", [0, 75]],
  ["ArrowRight", [0, 77]],
  ["PageUp", [0, 73]],
  ["PageDown", [0, 81]],
  ["Enter", [13]],
  ["NumpadEnter", [13]],
  ["Escape", [27]],
]);

// F2 and F3 switch what is shown, as in the window and the terminal; the
// program never sees them.
const SHOWN_KEYS = new Map([["F2", "depth"], ["F3", "light"]]);

// The PC's keyboard buffer holds 15 keystrokes; further keys are dropped
// until the program reads some, so a held key cannot pile up a long backlog.
const KEYBOARD_BUFFER = 15;

const HELP_KEYS =
  "Drag: turn · wheel: nearer/farther · Ctrl+wheel: focal length · keys: arrows, PgUp/PgDn, " +
  "+ −, Enter: starting view, Esc: quit";
const HELP_TOUCH =
  "Drag the picture to turn it, pinch it to come nearer or go farther; the buttons are the " +
  "PC's keys.";
// A phone or tablet: a finger is the pointer.
const touchScreen = matchMedia("(pointer: coarse)");
const help = () => (touchScreen.matches ? HELP_TOUCH : HELP_KEYS);

// The key codes of one keystroke, or null for a key the program never sees.
function codesForEvent(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  let codes = NAMED_KEYS.get(event.code);
  // The keypad's arrows with Num Lock off, and on-screen keyboards that give
  // no code, name the key only in event.key.
  if (!codes && (event.code === "" || event.code.startsWith("Numpad"))) {
    codes = NAMED_KEYS.get(event.key);
  }
  if (!codes && event.key.length === 1) {
    const c = event.key.charCodeAt(0);
    if (c >= 32 && c <= 126) codes = [c];
  }
  return codes ?? null;
}

function codesForButton(name) {
  return NAMED_KEYS.get(name) ?? [name.charCodeAt(0)];
}

function setState(state) {
  document.body.dataset.state = state;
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

// How long the replay of an address's keys may keep the page busy before
// it lets the browser paint and handle input.
const REPLAY_SLICE_MS = 50;

// A promise that settles after the browser has painted what is on the
// canvas now, so that queued keys still show every view in turn.
function afterPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

let run = null; // the program now running: its key queue and frame count

// What the canvas shows: "picture", "depth" or "light".
let shown = "picture";

// Shows what is asked for of the last view the program showed, and under
// it the view in words, or the buffer's name and band of codes in their
// place (in as many lines, so that the picture keeps its size).
function paint() {
  for (const b of shownButtons) b.setAttribute("aria-pressed", String(b.dataset.shown === shown));
  if (!run || run.frames === 0 || run.ended) return;
  context.putImageData(run.pictures[shown], 0, 0);
  viewLine.textContent = shown === "picture" ? run.words : run.captions[shown];
}

// Asking for what is shown already goes back to the picture.
function switchTo(asked) {
  shown = asked === shown ? "picture" : asked;
  paint();
}

function start() {
  endedBox.hidden = true;
  for (const b of [...keyButtons, ...shownButtons]) b.disabled = false;
  saveButton.disabled = true;
  copyButton.disabled = true;
  linkField.hidden = true;
  showNotice("");
  statusLine.textContent = "Loading…";
  setState("loading");
  canvas.dataset.frames = "0";

  const thisRun = {
    keystrokes: [], // waiting keystrokes, each a list of codes
    gestures: [], // keystrokes made by gestures, waiting for room in the buffer
    rest: [], // the codes still to come of the keystroke being read
    waiter: null, // resolves the pending nextKey() promise
    frames: 0,
    ended: false,
    image: context.createImageData(WIDTH, HEIGHT), // the last frame shown
    pictures: {}, // that frame, its depth buffer and the light buffer, as shown
    captions: {}, // the buffers' bands of codes
    words: "", // the view in words
    sliceStart: 0, // when the replay last let the browser in
    linkRefused: false, // the address's keys are not a key list
  };
  thisRun.pictures = {
    picture: thisRun.image,
    depth: context.createImageData(WIDTH, HEIGHT),
    light: context.createImageData(WIDTH, HEIGHT),
  };
  run = thisRun;
  const linkedKeys = keysInAddress();
  // A program replaced by a new start (a new address) is left waiting for
  // ever and shows nothing more.
  const current = () => run === thisRun;

  const page = {
    show(view) {
      if (!current()) return;
      for (const name of ["picture", "depth", "light"]) thisRun.pictures[name].data.set(view[name]);
      thisRun.captions = { depth: view.depthCaption, light: view.lightCaption };
      thisRun.words = view.words;
      thisRun.frames += 1;
      paint();
      canvas.dataset.frames = String(thisRun.frames);
      if (thisRun.frames === 1) {
        statusLine.textContent = help();
        saveButton.disabled = false;
        copyButton.disabled = false;
      }
    },
    nextKey() {
      if (!current()) return new Promise(() => {});
      // The scan code of a two-code key is there at once, as on the PC.
      if (thisRun.rest.length) return thisRun.rest.shift();
      // The address's keys come first, as fast as the views are drawn.
      const linked = module._shadowcube_linked_key();
      if (linked >= 0) {
        if (performance.now() - thisRun.sliceStart < REPLAY_SLICE_MS) return linked;
        return afterPaint().then(() => {
          thisRun.sliceStart = performance.now();
          return linked;
        });
      }
      showKeysInAddress(module, thisRun.linkRefused);
      if (thisRun.keystrokes.length) {
        const codes = thisRun.keystrokes.shift();
        thisRun.rest = codes.slice(1);
        passGestures();
        return afterPaint().then(() => codes[0]);
      }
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
      context.fillRect(0, 0, WIDTH, HEIGHT);
      for (const b of [...keyButtons, ...shownButtons]) b.disabled = true;
      saveButton.disabled = true;
      endedBox.hidden = false;
      statusLine.textContent = "";
      viewLine.textContent = "";
      setState("ended");
      restartButton.focus();
    },
  };

  const module = {
    shadowcubePage: page,
    // Before the program starts: the keys it reads first.
    onRuntimeInitialized() {
      thisRun.sliceStart = performance.now();
      if (linkedKeys === null) return;
      if (!module.ccall("shadowcube_link_keys", "number", ["string"], [linkedKeys])) {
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
  createShadowcube(module).catch((error) => {
    if (current()) fail(`the program could not be loaded: ${error}`);
  });
}

// Says what went wrong; the first message is the one that counts.
function fail(message) {
  if (document.body.dataset.state === "failed") return;
  if (run) run.ended = true;
  for (const b of [...keyButtons, ...shownButtons, saveButton, copyButton]) b.disabled = true;
  statusLine.textContent = `shadowcube: ${message}`;
  setState("failed");
}

// Hands one keystroke to the running program; false when the keyboard
// buffer is full and the keystroke is dropped.
function deliver(codes) {
  if (!run || run.ended) return false;
  if (run.waiter) {
    const resolve = run.waiter;
    run.waiter = null;
    run.rest = codes.slice(1);
    setState("drawing");
    resolve(codes[0]);
    return true;
  }
  if (run.keystrokes.length >= KEYBOARD_BUFFER) return false;
  run.keystrokes.push(codes);
  return true;
}

// The keystrokes of gestures wait for room rather than being dropped, so
// that a fast drag turns as far as the hand went.
function passGestures() {
  while (run && !run.ended && run.gestures.length && deliver(run.gestures[0])) {
    run.gestures.shift();
  }
}

function gestureKeys(name, count) {
  if (!run || run.ended || count <= 0) return;
  for (let i = 0; i < count; ++i) run.gestures.push(NAMED_KEYS.get(name) ?? [name.charCodeAt(0)]);
  passGestures();
}

document.addEventListener("keydown", (event) => {
  // Before the start and after the end the keys belong to the browser (and
  // Enter to the focused "Start again").
  if (!run || run.ended) return;
  const asked = !event.ctrlKey && !event.altKey && !event.metaKey && SHOWN_KEYS.get(event.code);
  if (asked) {
    event.preventDefault();
    if (!event.repeat) switchTo(asked);
    return;
  }
  const codes = codesForEvent(event);
  if (!codes) return;
  // Arrows, Page Up/Down and Space would scroll the page.
  event.preventDefault();
  deliver(codes);
});

// Gestures on the canvas, as the window has them: a drag turns the figure
// under the hand (Left/Right, Page Up/Page Down), one step for each 1/36 of
// the picture's width the pointer travels, so that a drag across the
// picture is a full turn; two fingers pinching apart come nearer (Up),
// together go farther (Down), a step for each 1/36 of the picture's width
// that the distance between them changes; the wheel comes nearer when
// turned away from the user, a step a notch, and with Ctrl changes the
// focal length (+ and −). Motion short of a step is kept for the next, so
// slow gestures and the fine steps of touchpads add up.
const STEPS_PER_WIDTH = 36;
// A wheel notch: 100 pixels in most browsers, or 3 lines, or a page.
const WHEEL_NOTCH = [100, 3, 1];

// Whole steps out of a remainder; returns what is left of it. The
// remainder is in units of Size a step; a millionth of a step is close
// enough to count (fractions add up to a hair below a whole in binary).
function takeSteps(rest, size, plus, minus) {
  const steps = Math.trunc(rest / size + (rest > 0 ? 1e-6 : -1e-6));
  if (steps > 0) gestureKeys(plus, steps);
  if (steps < 0) gestureKeys(minus, -steps);
  return rest - steps * size;
}

const pointers = new Map(); // pointer id -> its last position
const gesture = { dragX: 0, dragY: 0, spread: 0, distance: 0, near: 0, focal: 0 };

function fingerDistance() {
  const [a, b] = pointers.values();
  return Math.hypot(a.x - b.x, a.y - b.y);
}

// A finger more or fewer: each gesture starts afresh from where they are.
function restartGesture() {
  gesture.dragX = gesture.dragY = gesture.spread = 0;
  if (pointers.size === 2) gesture.distance = fingerDistance();
}

canvas.addEventListener("pointerdown", (event) => {
  if (!run || run.ended) return;
  if (event.pointerType === "mouse" && event.button !== 0) return;
  if (pointers.size >= 2) return;
  event.preventDefault();
  canvas.setPointerCapture(event.pointerId);
  pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  restartGesture();
});

canvas.addEventListener("pointermove", (event) => {
  const last = pointers.get(event.pointerId);
  if (!last) return;
  const dx = event.clientX - last.x, dy = event.clientY - last.y;
  last.x = event.clientX;
  last.y = event.clientY;
  const width = canvas.getBoundingClientRect().width;
  if (width <= 0) return;
  if (pointers.size === 1) {
    gesture.dragX = takeSteps(gesture.dragX + dx * STEPS_PER_WIDTH, width, "ArrowRight", "ArrowLeft");
    gesture.dragY = takeSteps(gesture.dragY + dy * STEPS_PER_WIDTH, width, "PageUp", "PageDown");
  } else {
    const distance = fingerDistance();
    gesture.spread += (distance - gesture.distance) * STEPS_PER_WIDTH;
    gesture.distance = distance;
    gesture.spread = takeSteps(gesture.spread, width, "ArrowUp", "ArrowDown");
  }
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
  if (!run || run.ended) return;
  event.preventDefault();
  const notches = -event.deltaY / (WHEEL_NOTCH[event.deltaMode] ?? 1);
  if (event.ctrlKey) gesture.focal = takeSteps(gesture.focal + notches, 1, "+", "-");
  else gesture.near = takeSteps(gesture.near + notches, 1, "ArrowUp", "ArrowDown");
}, { passive: false });

// The help line follows a change of pointer (a tablet's keyboard cover).
touchScreen.addEventListener("change", () => {
  if (run && !run.ended && run.frames > 0) statusLine.textContent = help();
});

for (const button of keyButtons) {
  button.addEventListener("click", () => deliver(codesForButton(button.dataset.key)));
}
for (const button of shownButtons) {
  button.addEventListener("click", () => switchTo(button.dataset.shown));
}
restartButton.addEventListener("click", () => {
  // A fresh start: the starting view, and an address without keys.
  history.replaceState(history.state, "", location.pathname + location.search);
  start();
});
// An address with other keys typed or pasted over this one: those keys,
// from a fresh start. (replaceState above and in showKeysInAddress does
// not come here.)
window.addEventListener("hashchange", () => {
  if (document.body.dataset.state !== "failed") start();
});

copyButton.addEventListener("click", async () => {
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
  picture.width = WIDTH;
  picture.height = HEIGHT;
  picture.getContext("2d").putImageData(run.image, 0, 0);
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
