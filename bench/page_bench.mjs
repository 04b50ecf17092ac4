// The page's time per view in headless Chromium, for each module the page
// can load (scripts/bench-page runs it beside the native paths and the
// modules alone). A view is what Enter gives: the starting view drawn
// again (the work of BM_Turn) and shown on the canvas, from the key press
// to the frame on the canvas, measured in the page, 200 views at a time,
// the median of 9 such runs.
//
//   node bench/page_bench.mjs       (SHADOWCUBE_WEB_DIR and SHADOWCUBE_NATIVE as for the browser tests)

import { MODULES, openBrowser, openPage } from "../web/tests/harness.mjs";

const VIEWS = 200, RUNS = 9;

const session = await openBrowser();
try {
  for (const module of MODULES) {
    const page = await openPage(session, undefined, { module });
    const each = await page.evaluate(async ({ views, runs }) => {
      const canvas = document.getElementById("screen");
      const press = () => document.dispatchEvent(
        new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true, cancelable: true }));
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
    }, { views: VIEWS, runs: RUNS });
    console.log(`page, ${module} module: ${each[RUNS >> 1].toFixed(3)} ms per view ` +
                `(fastest run ${each[0].toFixed(3)} ms)`);
    await page.close();
  }
} finally {
  await session.close();
}
