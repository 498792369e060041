// The browser build on a phone in headless Chromium: a fresh store, real touches, a reload, the
// back key and sound, each through the page as a player meets it. Needs tools/web's site.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { get, launch, phonePage, run, serve, site, sleep } from './browser.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server?.stop());

// Waits, in real time, until `get NAME` reads `want` (the game plays meanwhile).
async function until(page, name, want, ms = 8000) {
  let last;
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if ((last = await get(page, name)) === want) return;
  assert.fail(`${name} stayed ${last}, not ${want}`);
}
// A test on a phone page in a Chromium of its own (a fresh store), closed however it ends.
function phoneTest(name, body) {
  test(name, async () => {
    const chromium = await launch();
    try {
      await body(await phonePage(chromium.browser, server.url));
    } finally {
      await chromium.close();
    }
  });
}

phoneTest('a fresh store opens the tutorial, a tap walks the figure there and starts the sound', async ({ page, errors }) => {
  // The first picture comes before the game's first step, which starts the lesson.
  await until(page, 'TutorialManager.currentTutorialPhase', '"Welcome"');
  assert.equal(await get(page, 'TutorialManager.tutorialText.text'), '"welcome!"');
  const start = await get(page, 'GameManager.playerObject.position');
  assert.equal(await page.evaluate(() => window.tablerally.sound.context), null, 'no sound before a tap');
  await until(page, 'TutorialManager.tutorialText.text', '"tap to move"');
  await page.touchscreen.tap(260, 640);
  await until(page, 'TutorialManager.currentTutorialPhase', '"Move1"');
  assert.notEqual(await get(page, 'GameManager.playerObject.position'), start);
  // The worklet's module loads after the tap; then the mixer feeds it every frame.
  await page.waitForFunction(() => window.tablerally.sound.context.state === 'running' && window.tablerally.sound.posted > 0,
                             { timeout: 8000 });
  assert.deepEqual(errors, []);
});

phoneTest('a swipe up the screen in a rally is a swipe up the table, from where the finger went down', async ({ page, errors }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\ncall GameManager.StartGame "Menu"\nwait 1\n');
  assert.equal(await get(page, 'GameManager.ingameScreen.active'), 'true');
  await page.touchscreen.touchStart(195, 720);
  for (let k = 1; k <= 6; k++) { await page.touchscreen.touchMove(195, 720 - k * 60); await sleep(16); }
  await page.touchscreen.touchEnd();
  await sleep(300);
  const [x0, y0] = JSON.parse(await get(page, 'GameManager.startPos'));
  const [x1, y1] = JSON.parse(await get(page, 'GameManager.endPos'));
  assert.equal(await get(page, 'GameManager.touchStartPositions'), `[[${x0}, ${y0}]]`);
  assert.ok(Math.abs(x1 - x0) < 0.1, `straight up: ${x0} -> ${x1}`);
  assert.ok(y1 - y0 > 3, `up the table: ${y0} -> ${y1}`);
  assert.deepEqual(errors, []);
});

phoneTest('a reload keeps the coins and the settings', async ({ page, errors }) => {
  // Past the lesson: an unfinished one starts over from an empty store, by design.
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\n' +
                  'call GameManager.ModifyAmount "Currency" 30\ncall SettingsManager.AudioOnOff\n');
  const coins = await get(page, 'GameManager.currencyAmount');
  assert.notEqual(coins, '0');
  const prefs = await run(page, 'prefs\n');
  assert.match(prefs, /"AudioOn": 0/);
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  // The wallet is read in the game's start-up, a few frames after the first one.
  await until(page, 'GameManager.currencyAmount', coins);
  assert.match(await run(page, 'prefs\n'), /"AudioOn": 0/);
  assert.deepEqual(errors, []);
});

phoneTest("the back key (the browser's back) closes the top screen and the page stays", async ({ page, errors }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\nwait 1\n' +
                  'call SettingsManager.OpenSettings\nwait 1\n');
  assert.equal(await get(page, 'SettingsManager.settingsScreen.active'), 'true');
  const url = page.url();
  await page.goBack();
  await until(page, 'SettingsManager.settingsScreen.active', 'false');
  assert.equal(await get(page, 'GameManager.menuScreen.active'), 'true');
  assert.equal(page.url(), url);
  assert.deepEqual(errors, []);
});

phoneTest('a bad console line rejects with the console error', async ({ page }) => {
  const error = await page.evaluate(() => window.tablerally.run('get Nothing.here\n').then(() => null, (e) => e.message));
  assert.match(error, /^error: line 1: unknown field Nothing\.here/);
});

phoneTest("a frame of the page is the native build's frame for the same script, pixel for pixel", async ({ page }) => {
  const script = fileURLToPath(new URL('frame.script', import.meta.url));
  const tool = process.env.TABLERALLY_WEB_FRAME ?? fileURLToPath(new URL('../../build-web/native/tablerally_web_frame', import.meta.url));
  // The script and the picture in one task: no animation frame of the live game in between.
  const [output, pageFingerprint] = await page.evaluate((s) => window.tablerally.run(s + 'get GameManager.ingameScreen.active\n')
    .then((o) => [o, window.tablerally.fingerprint(780, 1688)]), readFileSync(script, 'utf8'));
  assert.match(output, /ingameScreen\.active = true/);
  const native = execFileSync(tool, [join(site, 'glyphs.atlas'), '780', '1688', script], { encoding: 'utf8' }).trim();
  assert.match(native, /^[0-9a-f]{16}$/);
  assert.equal(pageFingerprint, native);
});

// Bytes where the canvas differs from the module's frame (or how their sizes differ), in one task.
const unlikeFrame = (page) => page.evaluate(() => {
  const canvas = document.getElementById('game');
  const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const frame = window.tablerally.frame();
  if (shown.length !== frame.length) return `a canvas of ${shown.length} bytes for a frame of ${frame.length}`;
  let differ = 0;
  for (let i = 0; i < frame.length; i++) if (shown[i] !== frame[i]) differ++;
  return differ;
});

phoneTest('the canvas shows the frame as it is, though only what changed is uploaded', async ({ page, errors }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\ncall GameManager.StartGame "Menu"\n');
  // A rally played live: the ball, the figures and the score move every frame.
  await page.evaluate(() => Object.assign(window.tablerally.stats, { frames: 0, whole: 0 }));
  await sleep(1500);
  const { frames, whole } = await page.evaluate(() => ({ ...window.tablerally.stats }));
  assert.ok(frames >= 20 && whole * 4 < frames, `${whole} of ${frames} frames uploaded whole`);
  assert.equal(await unlikeFrame(page), 0, 'in a rally');
  await run(page, 'call GameManager.EndGame "Bounds"\n');
  await sleep(1000);
  assert.equal(await unlikeFrame(page), 0, 'on the end screen');
  // A turned phone: a canvas of another size, its first frame uploaded whole.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await sleep(500);
  assert.equal(await page.evaluate(() => document.getElementById('game').width), 1688);
  assert.equal(await unlikeFrame(page), 0, 'turned');
  assert.deepEqual(errors, []);
});

phoneTest('once loaded the page plays offline: the service worker keeps the module and the page', async ({ page, errors }) => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The worker controls the page from its next load on.
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  await until(page, 'TutorialManager.currentTutorialPhase', '"Welcome"');
  assert.deepEqual(errors, []);
});

test('a storage that refuses writes is said on screen, play goes on, and the writes land once it takes them', async () => {
  const chromium = await launch();
  try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    // A full disk, as the browser reports it.
    await page.evaluateOnNewDocument(() => {
      window.refusing = true;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (window.refusing) throw new DOMException('full', 'QuotaExceededError');
        return setItem.call(this, key, value);
      };
    });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.evaluate(() => window.tablerally.ready);
    await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\ncall GameManager.ModifyAmount "Currency" 30\n');
    const notice = await page.$eval('#notice', (n) => [getComputedStyle(n).display, n.textContent]);
    assert.equal(notice[0], 'block');
    assert.match(notice[1], /cannot be saved.*QuotaExceededError.*Playing on/);
    assert.equal(await get(page, 'GameManager.currencyAmount'), '30');
    assert.equal(await page.evaluate(() => localStorage.getItem('tablerally/aaaa')), null);
    await page.evaluate(() => { window.refusing = false; });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display === 'none', { timeout: 15000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('tablerally/aaaa')), 'i:30');
  } finally {
    await chromium.close();
  }
});

// The house ad break's card, its one control at the middle of the screen's lower half.
for (const { watched, reward } of [{ watched: 5.5, reward: /"aaab": 10,/ }, { watched: 1, reward: /^(?!.*"aaab")/ }]) {
  phoneTest(`a house ad break closed after ${watched} s by a tap ${watched > 5 ? 'pays' : 'skips'} its reward`, async ({ page, errors }) => {
    await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\n' +
                    `call StoreManager.ShowAdForDiamonds\nwait ${watched}\n`);
    await page.touchscreen.tap(195, 552);
    await sleep(800);
    assert.match(await run(page, 'prefs\n'), reward);
    assert.deepEqual(errors, []);
  });
}

phoneTest('a hidden page pauses the game and its sound; shown again it plays on', async ({ page, errors }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\n');
  await page.touchscreen.tap(20, 420);  // an empty spot: only sound's unlock
  await sleep(300);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  assert.equal(await get(page, 'GameManager.appFocusOn'), 'false');
  assert.equal(await page.evaluate(() => window.tablerally.sound.context.state), 'suspended');
  await setHidden(false);
  await until(page, 'GameManager.appFocusOn', 'true');
  assert.equal(await page.evaluate(() => window.tablerally.sound.context.state), 'running');
  assert.deepEqual(errors, []);
});

phoneTest('"quit" brings the menu back, and a link opens in a tab of its own', async ({ page, errors }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\ncall GameManager.QuitGame\n');
  await until(page, 'GameManager.menuScreen.active', 'true');
  const opened = page.browser().waitForTarget((t) => t.url().includes('/privacy'), { timeout: 5000 });
  await run(page, 'call SettingsManager.OpenSettings\nwait 1\ncall SettingsManager.OpenPrivacyPolicy\n');
  const tab = await opened;
  assert.notEqual(await tab.page(), page);
  assert.match(page.url(), /^http:\/\/127\.0\.0\.1:/);
  assert.deepEqual(errors, []);
});

phoneTest('a live script waits as the game plays, and its lines run against the game meanwhile', async ({ page }) => {
  await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\ncall GameManager.StartGame "Menu"\n');
  const started = Date.now();
  const output = await page.evaluate(() => window.tablerally.run('get GameManager.gameOn\nwait 1.2\nget GameManager.gameOn\n', { live: true }));
  assert.ok(Date.now() - started >= 1200, 'the wait took real time');
  assert.equal(output, 'GameManager.gameOn = true\nGameManager.gameOn = true\n');
  const error = await page.evaluate(() => window.tablerally.run('get GameManager.gameOn\nwait 0\nget Nothing.here\n', { live: true })
    .then(() => null, (e) => [e.message, e.output]));
  assert.match(error[0], /^error: line 3: unknown field Nothing\.here/);
  assert.equal(error[1], 'GameManager.gameOn = true\n');
});
