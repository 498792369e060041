// The module's own frame per screen (the game's step and the drawing, no canvas) under node's V8,
// the same engine as Chromium's: for comparing two builds of the module on a loaded machine, where
// the browser's figures wander. Frames at 780 x 1688, as the page's bench measures them.
//   node bench/web/frame_node.mjs [MODULE.wasm ...]      (default build-web/site/tablerally.wasm)
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { screens } from './screens.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const modules = process.argv.length > 2 ? process.argv.slice(2) : [join(root, 'build-web/site/tablerally.wasm')];
const repeats = Number(process.env.REPEATS ?? 7);

async function open(path) {
  let exports = null;
  const bytes = (ptr, length) => new Uint8Array(exports.memory.buffer, ptr, length);
  const text = (ptr, length) => new TextDecoder().decode(bytes(ptr, length));
  const view = () => new DataView(exports.memory.buffer);
  const imports = {
    wasi_snapshot_preview1: {
      fd_write(fd, iovs, count, written) {
        let total = 0;
        for (let i = 0; i < count; i++) total += view().getUint32(iovs + i * 8 + 4, true);
        view().setUint32(written, total, true);
        return 0;
      },
      fd_close: () => 8, fd_seek: () => 70, environ_get: () => 0,
      environ_sizes_get(count, size) { view().setUint32(count, 0, true); view().setUint32(size, 0, true); return 0; },
      proc_exit(code) { throw new Error(`exit ${code}`); },
    },
    // A store that keeps nothing and a games server that never answers: the frames do not wait on them.
    page: { store_put: () => 0, store_commit: () => 0, store_clear: () => 0, zone_offset: () => 0, open_url: () => {} },
    games: { fetch: () => 0, put: () => 0, remove: () => 0 },
  };
  const { instance } = await WebAssembly.instantiate(readFileSync(path), imports);
  exports = instance.exports;
  exports._initialize();
  const pass = (data, use) => {
    const ptr = exports.tr_alloc(data.length);
    bytes(ptr, data.length).set(data);
    try { return use(ptr, data.length); } finally { exports.tr_free(ptr); }
  };
  const atlas = readFileSync(join(dirname(path), 'glyphs.atlas'));
  if (pass(atlas, (p, n) => exports.tr_load_atlas(p, n)) !== 0) throw new Error(`${path}: no glyph atlas beside it`);
  if (exports.tr_start(780, 1688, 1, 0) !== 0) throw new Error(`${path}: the game cannot start`);
  const run = (script) => {
    if (pass(new TextEncoder().encode(script), (p, n) => exports.tr_run(p, n)) !== 0)
      throw new Error(text(exports.tr_errors(), exports.tr_errors_length()));
  };
  return { exports, run, clock: 0 };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const games = await Promise.all(modules.map(open));
console.log(`ms a frame over the 2 s after each screen's script, min / median of ${repeats} runs, the builds taking turns:`);
modules.forEach((m, i) => console.log(`  ${String.fromCharCode(65 + i)}: ${m}`));
for (const [name, script] of screens) {
  const times = games.map(() => []);
  for (let r = 0; r < repeats; r++) {
    games.forEach((g, i) => {
      g.run(script);  // from a relaunch: each run the same two seconds
      let now = g.clock;
      const start = performance.now();
      for (let f = 0; f < 120; f++) {
        g.exports.tr_frame(1 / 60, (now += 1000 / 60));
        g.exports.tr_take_changes();  // as the page does, which the painter notes its changes for
      }
      times[i].push((performance.now() - start) / 120);
      g.clock = now;
    });
  }
  console.log(`${name}: ${times.map((t, i) => `${String.fromCharCode(65 + i)} ${Math.min(...t).toFixed(2)} / ${median(t).toFixed(2)}`).join('  ')}`);
}
