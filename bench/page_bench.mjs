// The page's time per view in headless Chromium, for each module the page
// can load (scripts/bench-page runs it beside the native paths and the
// modules alone), from the key press to the frame on the canvas, measured
// in the page, 200 views at a time, the median of 9 such runs. Two kinds
// of view: "+" and "-" in turn, each view drawn (the work of BM_Turn, at
// two focal lengths); and Enter at the starting view, which changes
// nothing, so that its view is the one before it, shown again without a
// drawing.
//
//   node bench/page_bench.mjs       (SHADOWCUBE_WEB_DIR and SHADOWCUBE_NATIVE as for the browser tests)

import { MODULES, openBrowser, openPage } from "../web/tests/harness.mjs";

const VIEWS = 200, RUNS = 9;

const session = await openBrowser();
try {
  for (const module of MODULES) {
    const page = await openPage(session, undefined, { module });
    for (const [kind, keys] of [["drawn (+ and - in turn)", ["+", "-"]],
                                ["shown again (Enter at the starting view)", ["Enter"]]]) {
      const each = await page.evaluate(async ({ views, runs, keys }) => {
        const canvas = document.getElementById("screen");
        const codes = { "+": "Equal", "-": "Minus", Enter: "Enter" };
        let next = 0;
        const press = () => {
          const key = keys[next++ % keys.length];
          document.dispatchEvent(new KeyboardEvent("keydown", {
            key, code: codes[key], bubbles: true, cancelable: true }));
        };
        // The program draws in microtasks after the key: yielding to them
        // alone, the loop sees the frame as soon as it is on the canvas.
        const oneView = async () => {
          const before = canvas.dataset.frames;
          press();
          while (canvas.dataset.frames === before) await null;
        };
        for (let i = 0; i < 20; ++i) await oneView();  // warm up
        const times = [];
        for (let r = 0; r < runs; ++r) {
          const start = performance.now();
          for (let i = 0; i < views; ++i) await oneView();
          times.push((performance.now() - start) / views);
        }
        return times.sort((a, b) => a - b);
      }, { views: VIEWS, runs: RUNS, keys });
      console.log(`page, ${module} module, ${kind}: ${each[RUNS >> 1].toFixed(3)} ms per view ` +
                  `(fastest run ${each[0].toFixed(3)} ms)`);
    }
    await page.close();
  }
} finally {
  await session.close();
}
