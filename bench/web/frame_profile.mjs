// Where the page's frame goes, per screen: Chromium's sampling profiler over two seconds at 4x
// slowdown, self time by kind (the painter, the rest of the renderer, the game and its library,
// the page's script with the canvas calls, the browser's own work and idle) and by function.
// Function names need a module that keeps them (tools/web strips them): the link line of
// `ninja -C build-web/wasm -t commands tablerally_page` without -Wl,--strip-all, then tools/web's
// wasm-opt line with --debuginfo, the result as tablerally.wasm in a copy of build-web/site.
//   TABLERALLY_SITE=DIR node bench/web/frame_profile.mjs [SCREEN...]
import { launch, serve } from '../../tests/web/browser.mjs';
import { screens } from './screens.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const wanted = process.argv.slice(2);
const top = Number(process.env.TOP ?? 12);

function kindOf({ functionName: name, url }) {
  if (url.endsWith('.wasm')) return /desktop::Painter/.test(name) ? 'painter' : /desktop::/.test(name) ? 'renderer' : 'game and libc';
  return /^\((program|idle|garbage collector|root)\)$/.test(name) ? `browser ${name}` : 'page script';
}
const percent = (ms, total) => `${(100 * ms / total).toFixed(1)}%`;

const server = await serve();
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.evaluate(() => window.tablerally.ready);
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  for (const [name, script] of screens) {
    if (wanted.length && !wanted.includes(name)) continue;
    await page.evaluate((s) => window.tablerally.run(s), script);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await sleep(300);
    await cdp.send('Profiler.start');
    await sleep(2000);
    const { profile } = await cdp.send('Profiler.stop');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
    const byFunction = new Map(), byKind = new Map();
    let total = 0;
    profile.samples.forEach((id, i) => {
      const { callFrame } = nodes.get(id);
      const ms = (profile.timeDeltas[i] ?? 0) / 1000;
      const fn = callFrame.functionName || '(anonymous)';
      byFunction.set(fn, (byFunction.get(fn) ?? 0) + ms);
      byKind.set(kindOf(callFrame), (byKind.get(kindOf(callFrame)) ?? 0) + ms);
      total += ms;
    });
    const sorted = (m) => [...m].sort((a, b) => b[1] - a[1]);
    console.log(`${name}: ${total.toFixed(0)} ms sampled; ${sorted(byKind).map(([k, ms]) => `${k} ${percent(ms, total)}`).join(', ')}`);
    for (const [fn, ms] of sorted(byFunction).slice(0, top)) console.log(`  ${percent(ms, total).padStart(6)}  ${fn.slice(0, 110)}`);
  }
} finally {
  await chromium.close();
  server.stop();
}
