// Starts the site's server and Debian's Chromium for the browser tests.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = fileURLToPath(new URL('../..', import.meta.url));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// A console script run against the page's live game; resolves to what the console printed.
export const run = (page, script) => page.evaluate((s) => window.tablerally.run(s), script);
// The value of `get NAME` as the console prints it.
export async function get(page, name) {
  const line = await run(page, `get ${name}\n`);
  return line.slice(line.indexOf(' = ') + 3).trim();
}
export const site = process.env.TABLERALLY_SITE ?? join(root, 'build-web/site');

// The server on a free loopback port; resolves with it and its address.
export function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [join(root, 'tools/web-serve.mjs'), site, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    // Gone with this process, however it ends.
    process.on('exit', () => child.kill());
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^serving (http:\/\/\S+)\n/);
      if (m) resolve({ url: m[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${out}`)));
  });
}

// Chromium with a store of its own for this run; --no-sandbox only where it cannot run without
// (as root), never otherwise.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'tablerally-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=user-gesture-required'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
                                           args, userDataDir: profile });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// A phone: 390 x 844 CSS pixels at 3x, touch.
export async function phonePage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.tablerally.ready);
  return { page, errors };
}
