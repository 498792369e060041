// The page's frame cost per screen in headless Chromium at 780 x 1688 (a 390 x 844 phone at 2x)
// with the CPU slowed 4x, and the start-up from navigation to the first frame unslowed.
//   tools/web && node bench/web/frame_cost.mjs      (prints one line per figure)
import { launch, serve } from '../../tests/web/browser.mjs';
import { screens } from './screens.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = await serve();
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const started = Date.now();
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.evaluate(() => window.tablerally.ready);
  const startup = await page.evaluate(() => performance.now());
  console.log(`start-up (navigation to first frame, unthrottled): ${startup.toFixed(0)} ms (${Date.now() - started} ms wall)`);
  const size = await page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]);
  console.log(`canvas: ${size[0]} x ${size[1]}`);
  const marks = await page.evaluate(() => performance.getEntriesByType('mark').map((m) => `${m.name} ${m.startTime.toFixed(0)} ms`));
  console.log(`  of which: ${marks.join(', ')}`);
  const cdp = await page.createCDPSession();
  for (const [name, script] of screens) {
    const ok = await page.evaluate((s) => window.tablerally.run(s).then(() => true, (e) => e.message), script);
    if (ok !== true) { console.log(`${name}: not measured (${ok})`); continue; }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await sleep(300);
    await page.evaluate(() => { Object.assign(window.tablerally.stats, { frames: 0, millis: 0, upload: 0 }); });
    await sleep(2000);
    const { frames, millis, upload } = await page.evaluate(() => ({ ...window.tablerally.stats }));
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`${name}: ${(millis / frames).toFixed(1)} ms per frame at 4x slowdown, ${(upload / frames).toFixed(1)} ms of it the upload (${frames} frames)`);
  }
} finally {
  await chromium.close();
  server.stop();
}
