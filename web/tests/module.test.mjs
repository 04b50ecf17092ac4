// The WebAssembly module computes every pixel itself: none of its imports
// reaches JavaScript's Math, whose functions are not bit-exact across
// browsers.

import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";

import { webDir } from "./harness.mjs";

// Both builds, the plain one and the one for WebAssembly SIMD.
for (const file of ["shadowcube", "shadowcube-simd"]) test(`the module's imports are the page's hooks and memory helpers, none of them Math (${file})`, async () => {
  const glue = await readFile(path.join(webDir, `${file}.js`), "utf8");
  const wasm = await readFile(path.join(webDir, `${file}.wasm`));
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(wasm));

  // The glue hands the module one table of functions, short name -> function.
  const table = glue.match(/asmLibraryArg=\{([^}]*)\}/);
  assert.ok(table, `the import table of ${file}.js`);
  const bound = new Map([...table[1].matchAll(/"(\w+)":(\w+)/g)].map((m) => [m[1], m[2]]));
  const names = imports.map((i) => bound.get(i.name));
  assert.ok(names.every(Boolean), `every import is bound: ${imports.map((i) => i.name)}`);
  assert.ok(names.includes("PageShow") && names.includes("__asyncjs__PageNextKey"), `${names}`);
  for (const name of names) {
    assert.doesNotMatch(name, /sin|cos|tan|sqrt|floor|ceil|pow|exp|log|round|trunc|fmod|hypot/i,
                        `import ${name}`);
  }
  assert.doesNotMatch(glue, /\bMath\b/, `${file}.js uses no Math at all`);
});
