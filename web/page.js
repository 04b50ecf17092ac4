// The page around the program: it starts the WebAssembly module, paints the
// frames it shows on the canvas, and turns keys and button presses into the
// key codes that the program's getch() reads, as the PC's keyboard would.
//
// For the browser tests the page keeps two plain markers: body's data-state
// ("loading", "drawing", "waiting" for a key, "ended", "failed") and the
// canvas's data-frames, the number of frames shown since the last start.

import createShadowcube from "./shadowcube.js";

const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const statusLine = document.getElementById("status");
const endedBox = document.getElementById("ended");
const restartButton = document.getElementById("restart");
const keyButtons = [...document.querySelectorAll("#keys button")];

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

// The PC's keyboard buffer holds 15 keystrokes; further keys are dropped
// until the program reads some, so a held key cannot pile up a long backlog.
const KEYBOARD_BUFFER = 15;

const HELP =
  "Arrows: orbit and zoom · PgUp/PgDn: over the top · + −: focal length · " +
  "Enter: starting view · Esc: quit";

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

// A promise that settles after the browser has painted what is on the
// canvas now, so that queued keys still show every view in turn.
function afterPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

let run = null; // the program now running: its key queue and frame count

function start() {
  endedBox.hidden = true;
  for (const b of keyButtons) b.disabled = false;
  statusLine.textContent = "Loading…";
  setState("loading");
  canvas.dataset.frames = "0";

  const thisRun = {
    keystrokes: [], // waiting keystrokes, each a list of codes
    rest: [], // the codes still to come of the keystroke being read
    waiter: null, // resolves the pending nextKey() promise
    frames: 0,
    ended: false,
  };
  run = thisRun;
  const image = context.createImageData(WIDTH, HEIGHT);

  const page = {
    show(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      thisRun.frames += 1;
      canvas.dataset.frames = String(thisRun.frames);
      if (thisRun.frames === 1) statusLine.textContent = HELP;
    },
    nextKey() {
      // The scan code of a two-code key is there at once, as on the PC.
      if (thisRun.rest.length) return thisRun.rest.shift();
      if (thisRun.keystrokes.length) {
        const codes = thisRun.keystrokes.shift();
        thisRun.rest = codes.slice(1);
        return afterPaint().then(() => codes[0]);
      }
      setState("waiting");
      return new Promise((resolve) => {
        thisRun.waiter = resolve;
      });
    },
    ended() {
      thisRun.ended = true;
      // Text mode again: nothing of the picture stays on the screen.
      context.fillStyle = "#000";
      context.fillRect(0, 0, WIDTH, HEIGHT);
      for (const b of keyButtons) b.disabled = true;
      endedBox.hidden = false;
      statusLine.textContent = "";
      setState("ended");
      restartButton.focus();
    },
  };

  createShadowcube({
    shadowcubePage: page,
    onAbort(what) {
      const loading = document.body.dataset.state === "loading";
      fail(`the program ${loading ? "could not be loaded" : "stopped"}: ${what}`);
    },
  }).catch((error) => fail(`the program could not be loaded: ${error}`));
}

// Says what went wrong; the first message is the one that counts.
function fail(message) {
  if (document.body.dataset.state === "failed") return;
  if (run) run.ended = true;
  for (const b of keyButtons) b.disabled = true;
  statusLine.textContent = `shadowcube: ${message}`;
  setState("failed");
}

// Hands one keystroke to the running program.
function deliver(codes) {
  if (!run || run.ended) return;
  if (run.waiter) {
    const resolve = run.waiter;
    run.waiter = null;
    run.rest = codes.slice(1);
    setState("drawing");
    resolve(codes[0]);
  } else if (run.keystrokes.length < KEYBOARD_BUFFER) {
    run.keystrokes.push(codes);
  }
}

document.addEventListener("keydown", (event) => {
  // Before the start and after the end the keys belong to the browser (and
  // Enter to the focused "Start again").
  if (!run || run.ended) return;
  const codes = codesForEvent(event);
  if (!codes) return;
  // Arrows, Page Up/Down and Space would scroll the page.
  event.preventDefault();
  deliver(codes);
});

for (const button of keyButtons) {
  button.addEventListener("click", () => deliver(codesForButton(button.dataset.key)));
}
restartButton.addEventListener("click", start);

start();
