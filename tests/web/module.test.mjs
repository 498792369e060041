// The page's module by itself under node (tests/web/module.mjs): what its frames draw. Needs
// tools/web's site.
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { site } from './browser.mjs';
import { openModule } from './module.mjs';

const differing = (a, b) => a.reduce((n, v, i) => n + (v !== b[i]), 0);

test('a frame between two steps keeps the picture, and a control held or let go meanwhile is drawn so at once', async () => {
  const game = await openModule(join(site, 'tablerally.wasm'));
  const { tr_frame: frame, tr_touch: touch } = game.exports;
  game.run('store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\n');
  assert.match(game.run('get GameManager.menuScreen.active\n'), /= true/);
  const at = game.locate('PlayButton');
  assert.ok(at, 'the play button shows');
  // No time goes by in these frames (a display faster than the game's steps): no step runs.
  frame(0, 5000);
  const still = game.frame();
  frame(0, 5000);
  assert.equal(differing(game.frame(), still), 0);
  touch(0, 0, at[0], at[1]);
  frame(0, 5000);
  assert.ok(differing(game.frame(), still) > 0, 'the held button gives at once');
  touch(3, 0, 0, 0);  // the browser took the finger: let go without a click
  frame(0, 5000);
  assert.equal(differing(game.frame(), still), 0, 'let go, it is as it was');
  assert.match(game.run('get GameManager.menuScreen.active\n'), /= true/, 'and nothing was clicked');
});
