// The module's own frame per screen (the game's step and the drawing, no canvas) under node's V8,
// the same engine as Chromium's: two builds of the module side by side, taking turns, without the
// browser's frame pacing. Frames at 780 x 1688, as the page's bench measures them.
//   node --no-liftoff bench/web/frame_node.mjs [MODULE.wasm ...]   (default build-web/site/tablerally.wasm)
// (--no-liftoff: every function optimised from the start, not when the engine finds it hot).
// REPEATS=N runs each screen N times (7); take the min on a loaded machine.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openModule } from '../../tests/web/module.mjs';
import { screens } from './screens.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const modules = process.argv.length > 2 ? process.argv.slice(2) : [join(root, 'build-web/site/tablerally.wasm')];
const repeats = Number(process.env.REPEATS ?? 7);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const games = await Promise.all(modules.map(async (m) => ({ ...(await openModule(m)), clock: 0 })));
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
        g.exports.tr_take_changes?.();  // as the page does (a build before it had none)
      }
      times[i].push((performance.now() - start) / 120);
      g.clock = now;
    });
  }
  console.log(`${name}: ${times.map((t, i) => `${String.fromCharCode(65 + i)} ${Math.min(...t).toFixed(2)} / ${median(t).toFixed(2)}`).join('  ')}`);
}
