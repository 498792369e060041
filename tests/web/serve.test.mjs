// The static server of tools/web --serve: the first line names the address, files under the
// folder are served with their types, and nothing outside it is.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const serveScript = fileURLToPath(new URL('../../tools/web-serve.mjs', import.meta.url));
let dir, child, base;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'tablerally-serve-'));
  mkdirSync(join(dir, 'site'));
  writeFileSync(join(dir, 'site', 'index.html'), '<p>page</p>');
  writeFileSync(join(dir, 'site', 'tablerally.wasm'), Buffer.from([0, 97, 115, 109]));
  writeFileSync(join(dir, 'secret.txt'), 'outside the site');
  child = spawn(process.execPath, [serveScript, join(dir, 'site'), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const first = await new Promise((resolve) => child.stdout.once('data', (d) => resolve(String(d))));
  assert.match(first, /^serving http:\/\/127\.0\.0\.1:\d+\/\n$/);
  base = first.trim().split(' ')[1];
});
after(() => { child?.kill(); rmSync(dir, { recursive: true, force: true }); });

// The raw path goes out as written: no client-side tidying of "..".
function get(path) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, path, method: 'GET' }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files under the folder come with their types; the folder itself is its index', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html', 200, 'text/html; charset=utf-8'],
    ['/tablerally.wasm', 200, 'application/wasm'],
    ['/missing.js', 404, undefined],
  ];
  for (const [path, status, type] of cases) {
    const res = await get(path);
    assert.equal(res.status, status, path);
    if (type) assert.equal(res.type, type, path);
  }
});

test('nothing outside the folder is served, however the path is spelled', async () => {
  for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/site/../../secret.txt', '/%00', '/%zz']) {
    const res = await get(path);
    assert.ok(res.status >= 400, `${path}: ${res.status}`);
    assert.doesNotMatch(res.body, /outside the site/, path);
  }
});

test('a bad port or option is refused with a reason', async () => {
  for (const args of [['--port', '70000'], ['--port', 'x'], ['--bogus']]) {
    const result = await new Promise((resolve) => {
      const c = spawn(process.execPath, [serveScript, dir, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
      let err = '';
      c.stderr.on('data', (d) => { err += d; });
      c.on('exit', (code) => resolve({ code, err }));
    });
    assert.equal(result.code, 2, args.join(' '));
    assert.match(result.err, /^web-serve: /, args.join(' '));
  }
});
