// The browser's services: the sandbox store's sheet takes a real tap, a tab killed at any moment
// of a purchase (recorded, its delivery's one write under way, half put in place) neither loses
// nor doubles it (the next load delivers what was left, once), and the local boards keep the
// best over a reload and a progress reset. Needs tools/web's site.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { get, launch, phonePage, run, serve, sleep } from './browser.mjs';

let server;
before(async () => { server = await serve(); });
after(() => server?.stop());

// Waits, in real time, until `get NAME` reads `want` (the game plays meanwhile).
async function until(page, name, want, why, ms = 8000) {
  let last;
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if ((last = await get(page, name)) === want) return;
  const kept = await page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => !k.startsWith('tablerally/'))));
  assert.fail(`${why}: ${name} stayed ${last}, not ${want} (the page's other items: ${kept})`);
}
const past = 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1\n';
// The sheet of a coin pack (500 coins), and a real tap on one of its two controls; resolves
// once the tap is sent (a page stopped while taking it never answers that it took it).
async function answerSheet(page, choice) {
  await run(page, 'call Purchases.BuyCoinPack1\nwait 0.5\n');
  const at = await page.evaluate((c) => window.tablerally.locate(c), `ServiceCardChoice${choice}`);
  assert.ok(at, 'the sheet shows its controls');
  return { taken: page.touchscreen.tap(at[0], at[1]).catch(() => {}) };
}
const ledger = (page) => page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tablerally-ledger/'))
  .map((k) => localStorage.getItem(k)));

test('the sheet says nothing is charged; cancel buys nothing, buy delivers once and is marked', async () => {
  const chromium = await launch();
  try {
    const { page, errors } = await phonePage(chromium.browser, server.url);
    await run(page, past);
    const coins = Number(await get(page, 'GameManager.currencyAmount'));
    await (await answerSheet(page, 1)).taken;
    await sleep(500);
    assert.equal(await page.evaluate(() => window.tablerally.locate('ServiceCardChoice0')), null, 'the sheet is closed');
    assert.deepEqual(await ledger(page), []);
    assert.equal(Number(await get(page, 'GameManager.currencyAmount')), coins);
    await (await answerSheet(page, 0)).taken;
    await until(page, 'GameManager.currencyAmount', String(coins + 500), 'bought');
    assert.deepEqual(await ledger(page), [await page.evaluate(() => localStorage.getItem('tablerally-ledger/sandbox-1'))]);
    assert.match((await ledger(page))[0], /^c:1:\d+:vexacoinpackone$/);
    assert.match(await run(page, 'iap next bought\n').catch((e) => e.message), /the page plays on its own services/);
    assert.deepEqual(errors, []);
  } finally {
    await chromium.close();
  }
});

// Where the storage write stops for the kill: after the purchase is recorded, before and after the
// delivery's one write (the journal), with some of its items in place, and after all of it.
const moments = [
  { name: 'recorded, not delivered', hold: 'recorded' },
  { name: 'before the delivery is written', hold: 'before journal' },
  { name: 'the delivery written, not put in place', hold: 'journal' },
  { name: 'the delivery half put in place', hold: 'half in place' },
  { name: 'the delivery in place, not its mark', hold: 'before the mark' },
  { name: 'all of it stored', hold: null },
];
for (const { name, hold } of moments) {
  test(`a tab killed at "${name}" loses nothing and doubles nothing`, async () => {
    const chromium = await launch();
    try {
      const page = await chromium.browser.newPage();
      const cdp = await page.createCDPSession();  // made before the phone's emulation is set, so as not to disturb it
      const said = [];
      page.on('pageerror', (e) => said.push(e.message));
      page.on('console', (m) => said.push(`${m.type()}: ${m.text()}`));
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      // The storage's writes, stopped dead at the moment: the page hangs there until it is killed.
      await page.evaluateOnNewDocument(() => {
        const setItem = Storage.prototype.setItem;
        let journaled = false;
        // Said first, so that the next load can tell the page stopped there.
        const stop = () => { setItem.call(localStorage, 'test-stopped-at', window.holdAt); for (;;) { /* the kill comes here */ } };
        Storage.prototype.setItem = function (key, value) {
          const at = window.holdAt;
          if (at) (window.written ??= []).push(key);
          if (at === 'before journal' && key === 'tablerally-journal') stop();
          if (at === 'before the mark' && journaled && key.startsWith('tablerally-ledger/')) stop();
          setItem.call(this, key, value);
          if (at === 'recorded' && key.startsWith('tablerally-ledger/') && /^c:0:/.test(value)) stop();
          if (at === 'journal' && key === 'tablerally-journal') stop();
          if (at === 'half in place' && journaled && key !== 'tablerally-journal') stop();
          if (at && key === 'tablerally-journal') journaled = true;
        };
      });
      await page.goto(server.url, { waitUntil: 'load' });
      await page.evaluate(() => window.tablerally.ready);
      await run(page, past);
      const coins = Number(await get(page, 'GameManager.currencyAmount'));
      await page.evaluate((h) => { window.holdAt = h; }, hold);
      const { taken } = await answerSheet(page, 0);
      if (hold) {
        // Stopped: the page does not answer for two seconds. A busy machine's headless Chromium
        // now and then lets a tap go by: tapped again while the sheet is open and nothing written.
        let stuck = false;
        for (let tapped = Date.now(), end = tapped + 30000; !stuck && Date.now() < end; await sleep(250)) {
          const state = await Promise.race([
            page.evaluate(() => ({ open: window.tablerally.locate('ServiceCardChoice0'), written: Boolean(window.written) }))
              .catch(() => null),
            sleep(2000).then(() => 'stopped')]);
          stuck = state === 'stopped';
          if (state?.open && !state.written && Date.now() - tapped > 3000) {
            page.touchscreen.tap(state.open[0], state.open[1]).catch(() => {});
            tapped = Date.now();
          }
        }
        if (!stuck) {
          const seen = await page.evaluate(() => [window.written, window.tablerally.locate('ServiceCardChoice0')]);
          assert.fail(`the page never reached "${name}" (its writes: ${JSON.stringify(seen[0])}; the sheet ${seen[1] ? 'open' : 'closed'}; it said ${JSON.stringify(said)})`);
        }
      } else {
        await taken;
        await until(page, 'GameManager.currencyAmount', String(coins + 500), 'bought');
      }
      // The renderer killed from its IO thread, as a crash or the system's kill ends a tab.
      const crashed = new Promise((resolve) => page.once('error', resolve));
      cdp.send('Page.crash').catch(() => {});
      await Promise.race([crashed, sleep(5000)]);
      await page.close().catch(() => {});

      for (const load of ['the next load', 'the one after']) {
        const { page: next, errors } = await phonePage(chromium.browser, server.url);
        // The wallet is read and what was left delivered a few frames into the start-up; a second
        // delivery would follow at once.
        await until(next, 'GameManager.currencyAmount', String(coins + 500), load);
        await sleep(500);
        assert.equal(Number(await get(next, 'GameManager.currencyAmount')), coins + 500, load);
        if (hold) assert.equal(await next.evaluate(() => localStorage.getItem('test-stopped-at')), hold, 'stopped there');
        const entries = await ledger(next);
        assert.equal(entries.length, 1, load);
        assert.match(entries[0], /^c:1:\d+:vexacoinpackone$/, load);
        assert.equal(await next.evaluate(() => localStorage.getItem('tablerally-journal')), null, load);
        assert.deepEqual(errors, [], load);
        await next.close();
      }
    } finally {
      await chromium.close();
    }
  });
}

test('the local boards keep the best run over a reload and a progress reset', async () => {
  const chromium = await launch();
  try {
    const { page, errors } = await phonePage(chromium.browser, server.url);
    const runOf = (score) => `call GameManager.StartGame "Menu"\nwait 1\nset GameManager.score ${score}\ncall GameManager.EndGame "Bounds"\nwait 3\n`;
    const boards = (p) => p.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tablerally-boards/')).sort()
      .map((k) => localStorage.getItem(k)));
    await run(page, past + runOf(7));
    const best = await boards(page);
    assert.ok(best.includes('7'), `the run's score is posted: ${best}`);
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.tablerally.ready);
    await run(page, 'call GameManager.ResetProgress\n' + past + runOf(3));
    assert.deepEqual(await boards(page), best);
    assert.deepEqual(errors, []);
  } finally {
    await chromium.close();
  }
});
