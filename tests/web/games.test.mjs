// The page against a real games server on loopback: tablerally-server and a verifier worker in
// front of their own redis-server, the page on another origin (the site's server), as a player
// meets it: sign-in on first use, a run posted, verified and ranked, the token kept over a
// reload, and a run played while the server is away posted once it is back.
import { spawn, spawnSync } from 'node:child_process';
import { createServer as createHttpServer } from 'node:http';
import { connect, createServer } from 'node:net';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { get, launch, phonePage, run, serve, sleep } from './browser.mjs';

const serverBinary = process.env.TABLERALLY_SERVER ??
  fileURLToPath(new URL('../../build-web/native/tablerally-server', import.meta.url));
const redisBinary = process.env.REDIS_SERVER ?? 'redis-server';
const haveRedis = spawnSync(redisBinary, ['--version']).status === 0;

function freePort() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

const children = [];
function start(binary, args) {
  const child = spawn(binary, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  children.push(child);
  return child;
}
const stop = (child) => new Promise((resolve) => { child.once('exit', resolve); child.kill('SIGTERM'); });
process.on('exit', () => { for (const c of children) c.kill('SIGKILL'); });

async function until(what, check, ms = 30000) {
  let last;
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
    try { if ((last = await check())) return last; } catch (e) { last = e.message; }
  }
  assert.fail(`${what}: never (last: ${JSON.stringify(last)})`);
}

let site, redisUrl, api, apiPort, origin;
async function startServer(port) {
  const child = start(serverBinary, ['--listen', `127.0.0.1:${port}`, '--redis', redisUrl, '--allow-origin', origin]);
  await until('the games server answers', async () => (await fetch(`http://127.0.0.1:${port}/v1/boards/hiscore`)).ok);
  return child;
}
async function board(name) {
  return (await (await fetch(`${api}v1/boards/${name}?top=10`)).json()).entries;
}

const connects = (port) => new Promise((resolve) => {
  const s = connect(port, '127.0.0.1', () => { s.end(); resolve(true); });
  s.on('error', () => resolve(false));
});

before(async () => {
  site = await serve();
  origin = new URL(site.url).origin;
  if (!haveRedis) return;
  const redisPort = await freePort();
  start(redisBinary, ['--port', String(redisPort), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no']);
  redisUrl = `redis://127.0.0.1:${redisPort}`;
  apiPort = await freePort();
  api = `http://127.0.0.1:${apiPort}/`;
  await until('redis-server listens', () => connects(redisPort));
  await startServer(apiPort);
  start(serverBinary, ['--verify', '--redis', redisUrl]);
});
after(async () => { site?.stop(); for (const c of children) c.kill('SIGTERM'); });

const kept = (page) => page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tablerally-games/')).sort());
// One run by the bot, handed to the client as the game relaunches.
const playOneRun = (page) => run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\nbot on\n' +
                                       'bot until runs 1\nbot off\nrelaunch\ntick\n');
// The board screen's top row and the player's own line, as the game shows them.
async function shownBoard(page) {
  return until('the board screen is filled', async () => {
    // Before the page's sign-in has answered (just after a reload, say) the call signs in instead
    // of opening the screen, so it is asked again until the screen shows.
    if ((await get(page, 'SocialManager.leaderboardScreen.active')) !== 'true') await run(page, 'call SocialManager.OpenFullLeaderboards\n');
    const me = await get(page, 'SocialManager.leaderboardMyNameText.text');
    if (me === '""') return false;
    return { top: await get(page, 'HiscoreElement[0].posAndScoreText.text'), score: await get(page, 'HiscoreElement[0].scoreText.text'), me };
  });
}

test('a page signs in on first use, posts its run, sees it verified and ranked, and keeps its token over a reload',
     { skip: !haveRedis && 'no redis-server' }, async () => {
  const chromium = await launch();
  try {
    const { page, errors } = await phonePage(chromium.browser, `${site.url}?games-service=${encodeURIComponent(api)}&games-name=Ann`);
    assert.equal(await page.evaluate(() => window.tablerally.games.service), api);
    await until('the account is made', async () => (await kept(page)).includes('tablerally-games/account'));
    const account = await page.evaluate(() => localStorage.getItem('tablerally-games/account'));
    const token = account.split('\n')[1];
    assert.match(token, /^\d+\.[0-9a-f]{64}$/);
    assert.ok(!page.url().includes(token), 'the token is not in the address');

    await playOneRun(page);
    const entry = await until('the run is verified and on the board', async () => (await board('hiscore')).find((e) => e.name === 'Ann'));
    assert.ok(entry.score > 0, JSON.stringify(entry));
    await until('the run is no longer kept', async () => !(await kept(page)).some((k) => k.includes('/run/')));
    const shown = await shownBoard(page);
    assert.equal(shown.top, '"1. Ann"');
    assert.equal(shown.score, `"${entry.score}"`);
    assert.equal(shown.me, '"1. Me"');

    // The bare address again: the server is remembered, and the same account signs in.
    await page.goto(site.url, { waitUntil: 'load' });
    await page.evaluate(() => window.tablerally.ready);
    assert.equal(await page.evaluate(() => window.tablerally.games.service), api);
    await run(page, 'store TutorialCompleted int 1\nstore VerNum int 3\nrelaunch\ntick\n');
    assert.equal((await shownBoard(page)).me, '"1. Me"');
    assert.equal(await page.evaluate(() => localStorage.getItem('tablerally-games/account')), account);
    assert.deepEqual(errors, []);
  } finally {
    await chromium.close();
  }
});

test('a silent server costs no frames, a dead one keeps the run, and the run is posted once the server is back',
     { skip: !haveRedis && 'no redis-server' }, async () => {
  // A server that takes the connection and never answers.
  const held = new Set();
  const silent = createServer((socket) => held.add(socket)).listen(0, '127.0.0.1');
  await new Promise((resolve) => silent.once('listening', resolve));
  const chromium = await launch();
  try {
    const silentUrl = `http://127.0.0.1:${silent.address().port}/`;
    const { page, errors } = await phonePage(chromium.browser, `${site.url}?games-service=${encodeURIComponent(silentUrl)}`);
    await until('the sign-in is asked', () => page.evaluate(() => window.tablerally.games.fetches > 0));
    const before = await page.evaluate(() => window.tablerally.stats.frames);
    await sleep(1000);
    const frames = await page.evaluate(() => window.tablerally.stats.frames) - before;
    assert.ok(frames > 20, `${frames} animation frames in a second while the server is silent`);
    assert.ok(await page.evaluate(() => window.tablerally.games.fetches > 0), 'still waiting on the server');

    // Nothing listens on the next one's port: the run is kept in the page's storage.
    const port = await freePort();
    await page.goto(`${site.url}?games-service=${encodeURIComponent(`http://127.0.0.1:${port}/`)}&games-name=Bob`, { waitUntil: 'load' });
    await page.evaluate(() => window.tablerally.ready);
    await playOneRun(page);
    await until('every fetch has failed', () => page.evaluate(() => window.tablerally.games.fetches === 0), 15000);
    assert.ok((await kept(page)).some((k) => k.includes('/run/')), 'the run is kept');
    assert.ok(!(await kept(page)).includes('tablerally-games/account'), 'no account yet');

    // The server is back; the browser says the network is.
    const back = await startServer(port);
    try {
      await page.evaluate(() => window.dispatchEvent(new Event('online')));
      await until('the kept run is posted', async () => !(await kept(page)).some((k) => k.includes('/run/')));
      await until('the run is verified and on the board', async () => (await board('hiscore')).some((e) => e.name === 'Bob'));
    } finally {
      await stop(back);
    }
    // The browser logs each refused connection; nothing else went wrong.
    assert.deepEqual(errors.filter((e) => !/Failed to load resource|ERR_CONNECTION_REFUSED/.test(e)), []);
  } finally {
    await chromium.close();
    for (const socket of held) socket.destroy();
    silent.close();
  }
});

test('an address that would send the token in the clear is refused on the page', async () => {
  const chromium = await launch();
  try {
    const { page } = await phonePage(chromium.browser, `${site.url}?games-service=${encodeURIComponent('http://games.example/')}`);
    assert.equal(await page.evaluate(() => window.tablerally.games.service), '');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /not used: plain http:\/\/ is for loopback only/);
    assert.equal(await page.evaluate(() => localStorage.getItem('tablerally-service')), null);
  } finally {
    await chromium.close();
  }
});

test("a hostile server's oversized or malformed answers fail the sign-in and keep nothing", async () => {
  const good = '{"id": "7", "token": "7.secret"}';
  const answers = [
    `{"id": "7", "token": "7.secret", "pad": "${'x'.repeat(2 << 20)}"}`,  // past the reply's bound
    '{"id": "7", "token": "7.a\\nhttps://evil.example/"}',               // a line break into the kept account
    'not json', '[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]', good,
  ];
  let asked = 0;
  const hostile = createHttpServer((req, res) => {
    const cors = { 'Access-Control-Allow-Origin': origin, 'Access-Control-Allow-Headers': 'Authorization, Content-Type',
                   'Access-Control-Allow-Methods': 'GET, POST' };
    if (req.method === 'OPTIONS') { res.writeHead(204, cors).end(); return; }
    const body = req.url === '/v1/accounts' ? answers[asked++] ?? good : '{}';
    res.writeHead(req.url === '/v1/accounts' ? 201 : 200, { ...cors, 'Content-Type': 'application/json' }).end(body);
  }).listen(0, '127.0.0.1');
  await new Promise((resolve) => hostile.once('listening', resolve));
  const chromium = await launch();
  try {
    const url = `http://127.0.0.1:${hostile.address().port}/`;
    const { page, errors } = await phonePage(chromium.browser, `${site.url}?games-service=${encodeURIComponent(url)}`);
    for (let k = 0; k < answers.length; k++) {
      if (k > 0) await run(page, 'call SocialManager.Init\n');  // the start signed in with the first
      await until(`answer ${k} is taken`, async () => asked > k && await page.evaluate(() => window.tablerally.games.fetches === 0));
      await sleep(100);  // delivered at the next frame
      const last = k === answers.length - 1;
      assert.equal(await get(page, 'SocialManager.signedIn'), last ? 'true' : 'false', `answer ${k}`);
      const account = await page.evaluate(() => localStorage.getItem('tablerally-games/account'));
      assert.equal(account, last ? `${url}\n7.secret\n` : null, `answer ${k}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await chromium.close();
    hostile.close();
  }
});
