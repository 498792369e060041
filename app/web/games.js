// The games server for the page. The module asks for each request through the "games" imports;
// it goes out with fetch and its answer goes back to the module when it comes, between frames,
// so a silent server costs the game nothing. The client's account and the runs not posted yet
// are items under a prefix of their own, apart from the game's saved state, which the game's own
// reset clears. The server's address comes from the page's address (?games-service=URL, and
// ?games-name=NAME for the account made on first use) and is remembered; ?games-service= with no
// value forgets it.

const ITEM = 'tablerally-games/';        // the client's items; the module names them after it
const SERVICE = 'tablerally-service';    // the server remembered, with the name for sign-up
const MOST_REPLY = 1 << 20;              // a reply larger than any this service sends is cut off
const RETRY_MS = 30000;                  // between tries to post what is kept

// The reply's bytes, or an error past the bound (the rest is not read).
async function readBounded(response) {
  const chunks = [];
  let total = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > MOST_REPLY) {
      reader.cancel().catch(() => {});
      throw new Error('the reply is too large');
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const c of chunks) { bytes.set(c, at); at += c.length; }
  return bytes;
}

function remembered() {
  try { return JSON.parse(localStorage.getItem(SERVICE) ?? 'null') ?? {}; } catch (e) { return {}; }
}

export class Games {
  constructor() {
    this.exports = null;
    this.bridge = null;
    this.service = '';  // the server's address in use, '' for none
    this.fetches = 0;   // in flight (for tests)
  }

  // The module's "games" imports.
  imports() {
    const text = (ptr, length) => this.bridge.text(ptr, length);
    return {
      fetch: (id, method, ml, url, ul, token, tl, body, bl, timeoutMs) =>
        this.request(id, text(method, ml), text(url, ul), text(token, tl), text(body, bl), timeoutMs),
      put(key, kl, value, vl) {
        try { localStorage.setItem(ITEM + text(key, kl), text(value, vl)); return 0; } catch (e) { return 1; }
      },
      remove(key, kl) {
        try { localStorage.removeItem(ITEM + text(key, kl)); } catch (e) { /* gone with the storage */ }
      },
    };
  }

  // Before the game starts: the kept items and the server to use. bridge: { text, passBytes, show }.
  open(exports, bridge) {
    this.exports = exports;
    this.bridge = bridge;
    const encoder = new TextEncoder();
    let keys = [];
    try { keys = Object.keys(localStorage).filter((k) => k.startsWith(ITEM)); } catch (e) { /* no storage: nothing kept */ }
    for (const key of keys) {
      const k = encoder.encode(key.slice(ITEM.length)), v = encoder.encode(localStorage.getItem(key) ?? '');
      bridge.passBytes(k, (kp, kl) => bridge.passBytes(v, (vp, vl) => exports.tr_games_item(kp, kl, vp, vl)));
    }
    const params = new URLSearchParams(location.search);
    let { url = '', name = '' } = remembered();
    if (params.has('games-service')) {
      url = params.get('games-service');
      name = params.get('games-name') ?? '';
    }
    if (!url) {
      try { localStorage.removeItem(SERVICE); } catch (e) { /* nothing to forget */ }
      return;
    }
    const open = bridge.passBytes(encoder.encode(url), (up, ul) =>
      bridge.passBytes(encoder.encode(name), (np, nl) => exports.tr_games_open(up, ul, np, nl)));
    if (open !== 0) {
      bridge.show('The games server is not used: ' + bridge.text(exports.tr_games_problem(), exports.tr_games_problem_length()));
      return;
    }
    this.service = url;
    try { localStorage.setItem(SERVICE, JSON.stringify({ url, name })); } catch (e) { /* asked again next time */ }
  }

  // Once the game runs: what is kept is tried again now and then, and when the network is back.
  start() {
    if (!this.service) return;
    const retry = () => this.exports.tr_games_retry();
    setInterval(retry, RETRY_MS);
    window.addEventListener('online', retry);
  }

  async request(id, method, url, token, body, timeoutMs) {
    this.fetches++;
    await null;  // the answer never comes inside the module's call
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    let status = 0, reply;
    try {
      const headers = {};
      if (method === 'POST') headers['Content-Type'] = 'application/json';
      if (token) headers.Authorization = 'Bearer ' + token;
      // No cookies, no referrer, no redirect that could carry the token elsewhere.
      const response = await fetch(url, { method, headers, body: method === 'POST' ? body : undefined, signal: abort.signal,
                                          cache: 'no-store', credentials: 'omit', redirect: 'error', referrerPolicy: 'no-referrer' });
      reply = await readBounded(response);
      status = response.status;
    } catch (e) {
      status = 0;
      reply = new TextEncoder().encode(e.name === 'AbortError' ? `no answer in ${timeoutMs} ms` : String(e.message ?? e));
    } finally {
      clearTimeout(timer);
    }
    this.fetches--;
    this.bridge.passBytes(reply, (ptr, length) => this.exports.tr_games_answer(id, status, ptr, length));
  }
}
