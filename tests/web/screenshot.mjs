// The browser's screenshots beside the window's: plays tools/screenshots.script in the page on a
// 390 x 844 phone and writes docs/web/NAME.png for each `screenshot docs/NAME.png` of it (and
// docs/phone.png, the README's phone picture: the menu at 2x).
//   tools/web && node tests/web/screenshot.mjs
// The window's own lines become the page's: `click NAME` and `mouse X Y` (a point of the
// 540 x 960 window) are real taps, `launch` a relaunch.
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve, sleep } from './browser.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const script = readFileSync(join(root, 'tools/screenshots.script'), 'utf8').split('\n');
const viewport = { width: 390, height: 844, isMobile: true, hasTouch: true };

async function open(browser, scale) {
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: scale });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  return page;
}

async function tap(page, [x, y]) {
  await page.touchscreen.tap(x, y);
  await sleep(200);  // the live frames take the touch and fire the click
}

// One line of the window's script in the page.
async function play(page, line, number) {
  const [word, ...args] = line.trim().split(/\s+/);
  if (word === 'screenshot') {
    const out = join(root, 'docs/web', basename(args[0]));
    await sleep(100);
    await page.screenshot({ path: out });
    console.log(`wrote ${out}`);
  } else if (word === 'click') {
    const at = await page.evaluate((name) => window.tablerally.locate(name), args[0]);
    if (!at) throw new Error(`line ${number}: no control '${args[0]}' showing`);
    await tap(page, at);
  } else if (word === 'mouse') {
    // The UI scales to the height and centres across: the window's point where it lies on the page.
    const scale = viewport.height / 960;
    await tap(page, [viewport.width / 2 + (Number(args[0]) - 270) * scale, Number(args[1]) * scale]);
  } else {
    await page.evaluate((s) => window.tablerally.run(s), (word === 'launch' ? 'relaunch' : line) + '\n');
  }
}

const server = await serve();
const chromium = await launch();
try {
  const page = await open(chromium.browser, 1);
  for (let i = 0; i < script.length; i++) {
    const line = script[i].replace(/#.*/, '').trim();
    if (!line) continue;
    if (line === 'quit') break;
    await play(page, line, i + 1);
  }
  const phone = await open(chromium.browser, 2);
  await phone.evaluate(() => window.tablerally.run('seed 3\nstore TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1.2\n'));
  await sleep(300);
  await phone.screenshot({ path: join(root, 'docs/phone.png') });
} finally {
  await chromium.close();
  server.stop();
}
