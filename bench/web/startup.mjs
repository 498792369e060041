// The page's start-up, from navigation to the first frame on the canvas, unthrottled, on a
// 390 x 844 phone at 3x: a first visit (an empty cache) and a return visit (the HTTP cache and the
// service worker's), RUNS of each (3 by default), min and median, with the phases the page marks;
// and the module's size, gzipped.
//   tools/web && node bench/web/startup.mjs [RUNS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, serve, site } from '../../tests/web/browser.mjs';

const runs = Number(process.argv[2] ?? 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const module = readFileSync(join(site, 'tablerally.wasm'));
console.log(`module: ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzipped (${(gzipSync(module, { level: 9 }).length / 1024).toFixed(0)} KiB)`);

// One load: the first frame's time and the page's marks, in ms after navigation.
async function load(context, url, keepWorker) {
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  const figures = await page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
    const wasm = performance.getEntriesByType('resource').find((r) => r.name.endsWith('tablerally.wasm'));
    return { first: at('tablerally-first-frame'), fetched: wasm ? wasm.responseEnd : NaN, compiled: at('tablerally-compiled'),
             loaded: at('tablerally-loaded') };
  });
  if (keepWorker) await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
  return figures;
}

const server = await serve();
const chromium = await launch();
try {
  const rows = { first: [], again: [] };
  for (let k = 0; k < runs; k++) {
    const context = await chromium.browser.createBrowserContext();  // an empty cache and store
    rows.first.push(await load(context, server.url, true));
    rows.again.push(await load(context, server.url));
    await context.close();
  }
  for (const [visit, list] of Object.entries(rows)) {
    const line = (key) => `${median(list.map((r) => r[key])).toFixed(0)}`;
    console.log(`${visit === 'first' ? 'first visit ' : 'return visit'}: first frame min ${Math.min(...list.map((r) => r.first)).toFixed(0)} / median ${line('first')} ms` +
                ` (medians: module fetched ${line('fetched')}, compiled ${line('compiled')}, started ${line('loaded')}; runs: ${list.map((r) => r.first.toFixed(0)).join(', ')})`);
  }
} finally {
  await chromium.close();
  server.stop();
}
