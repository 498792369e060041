// The README's phone picture: the menu in headless Chromium on a 390 x 844 phone at 2x.
//   tools/web && node tests/web/screenshot.mjs docs/phone.png
import { launch, serve } from './browser.mjs';

const out = process.argv[2] ?? 'docs/phone.png';
const server = await serve();
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  await page.evaluate(() => window.tablerally.run('seed 3\nstore TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\nwait 1.2\n'));
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await chromium.close();
  server.stop();
}
