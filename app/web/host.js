// The page's side of the game: loads the module, gives it the storage, the clock, pointer
// events, the back key, visibility and sound, and draws its frames into the canvas.
// window.tablerally.ready resolves once the first frame is on the canvas;
// window.tablerally.run(script) runs console lines against the live game and resolves with
// their output (it rejects with the console's error for a bad line); the script's frames run
// at once, as fast as they compute, and the game plays on from where they leave it.
// run(script, { live: true }) plays its waits live instead.

import { Games } from './games.js';

const ITEM = 'tablerally';           // the start of the game's items' names in localStorage
const JOURNAL = 'tablerally-journal';  // several items written as one, until each is in place
const MAX_PIXELS = 780 * 1688;       // the render resolution's cap: a 3x phone draws at about 2x

const canvas = document.getElementById('game');
const notice = document.getElementById('notice');
const context = canvas.getContext('2d', { alpha: false });
const decoder = new TextDecoder();
const encoder = new TextEncoder();
let exports = null;
let unsaved = false;  // a write the storage refused is waiting
const games = new Games();

const text = (ptr, length) => decoder.decode(new Uint8Array(exports.memory.buffer, ptr, length));

function show(message) {
  notice.textContent = message;
  notice.style.display = message ? 'block' : 'none';
}

// --- WASI, as much as the module asks for: its stdout and stderr go to the browser's console.
function wasiImports() {
  const pending = { 1: '', 2: '' };
  const view = () => new DataView(exports.memory.buffer);
  return {
    fd_write(fd, iovs, count, written) {
      const v = view();
      let total = 0;
      for (let i = 0; i < count; i++) {
        const ptr = v.getUint32(iovs + i * 8, true), length = v.getUint32(iovs + i * 8 + 4, true);
        if (fd === 1 || fd === 2) pending[fd] += text(ptr, length);
        total += length;
      }
      for (const stream of [1, 2]) {
        const lines = pending[stream].split('\n');
        pending[stream] = lines.pop();
        for (const line of lines) (stream === 1 ? console.log : console.warn)(line);
      }
      v.setUint32(written, total, true);
      return 0;
    },
    fd_close: () => 8,               // EBADF: the module opens no files here
    fd_seek: () => 70,               // ESPIPE
    environ_sizes_get(count, size) { const v = view(); v.setUint32(count, 0, true); v.setUint32(size, 0, true); return 0; },
    environ_get: () => 0,
    proc_exit(code) { throw new Error(`the game stopped (exit ${code})`); },
  };
}

// --- The page's storage. A write is stored before the module's call returns. Items written
// together go first into the journal, one item, whose write is the one that counts: a tab killed
// after it has them all (the next start puts them in place), before it none.
function journal() {
  const stored = localStorage.getItem(JOURNAL);
  if (stored === null) return null;
  try {
    const entries = JSON.parse(stored);
    if (Array.isArray(entries) && entries.every((e) => Array.isArray(e) && e.length === 2 && e.every((s) => typeof s === 'string')))
      return entries;
  } catch (e) { /* damaged: below */ }
  // Not ours to read: kept aside for a look, out of the way of the next writes.
  console.warn('tablerally: the storage journal is unreadable; kept as ' + JOURNAL + '-damaged');
  localStorage.setItem(JOURNAL + '-damaged', stored);
  localStorage.removeItem(JOURNAL);
  return null;
}
// Puts the journal's items in place; it stays while the storage refuses one.
function settle() {
  const entries = journal();
  if (!entries) return;
  try {
    for (const [name, value] of entries) localStorage.setItem(name, value);
    localStorage.removeItem(JOURNAL);
  } catch (e) { /* the next write or start tries again */ }
}
// Items as one write. Into a journal still unsettled, so that it cannot undo them later.
function commit(entries) {
  settle();
  const waiting = journal();
  if (waiting || entries.length > 1) {
    const names = new Set(entries.map(([name]) => name));
    localStorage.setItem(JOURNAL, JSON.stringify([...(waiting ?? []).filter(([name]) => !names.has(name)), ...entries]));
    settle();
  } else if (entries.length === 1) {
    localStorage.setItem(entries[0][0], entries[0][1]);
  }
}
function refused(e) {
  unsaved = true;
  show('Progress cannot be saved: the browser refused its storage (' + e.name + '). Playing on.');
  return 1;
}
function storageImports() {
  return {
    store_put(name, nameLength, value, valueLength) {
      try { commit([[text(name, nameLength), text(value, valueLength)]]); return 0; } catch (e) { return refused(e); }
    },
    store_commit(json, length) {
      try { commit(JSON.parse(text(json, length))); return 0; } catch (e) { return refused(e); }
    },
    store_clear(prefix, length) {
      const start = text(prefix, length);
      try {
        settle();
        const waiting = journal();
        const kept = (waiting ?? []).filter(([name]) => !name.startsWith(start));
        if (kept.length) localStorage.setItem(JOURNAL, JSON.stringify(kept));
        else localStorage.removeItem(JOURNAL);
        for (const key of Object.keys(localStorage)) if (key.startsWith(start)) localStorage.removeItem(key);
        return 0;
      } catch (e) {
        return 1;
      }
    },
    zone_offset: (utcMillis) => -new Date(utcMillis).getTimezoneOffset() * 60,
    open_url(ptr, length) { window.open(text(ptr, length), '_blank', 'noopener'); },
  };
}

function passBytes(bytes, use) {
  const ptr = exports.tr_alloc(bytes.length);
  new Uint8Array(exports.memory.buffer, ptr, bytes.length).set(bytes);
  try { return use(ptr, bytes.length); } finally { exports.tr_free(ptr); }
}

// The game's items as the last write left them: a journal a kill left unsettled is put in place
// now, or, while the storage refuses that, read over the items it would replace.
function storedItems() {
  const items = new Map();
  try {
    settle();
    for (const key of Object.keys(localStorage)) if (key.startsWith(ITEM) && !key.startsWith(JOURNAL)) items.set(key, localStorage.getItem(key) ?? '');
    for (const [name, value] of journal() ?? []) items.set(name, value);
  } catch (e) {
    show('Progress cannot be saved: this page may not use the browser\'s storage. Playing on.');
  }
  return items;
}

function loadStore() {
  for (const [key, value] of storedItems()) {
    const k = encoder.encode(key), v = encoder.encode(value);
    const kp = exports.tr_alloc(k.length), vp = exports.tr_alloc(v.length);
    new Uint8Array(exports.memory.buffer, kp, k.length).set(k);
    new Uint8Array(exports.memory.buffer, vp, v.length).set(v);
    exports.tr_store_item(kp, k.length, vp, v.length);
    exports.tr_free(kp);
    exports.tr_free(vp);
  }
  // Asked once: without it the browser may clear the store when the disk runs short.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
}

// --- The canvas: its pixels are the CSS size times the device pixel ratio, within the cap,
// measured again only once the layout or the ratio changed (a measure each frame costs a layout).
let measured = null;
function canvasSize() {
  measured ??= measureCanvas();
  return measured;
}
new ResizeObserver(() => { measured = null; }).observe(canvas);
window.addEventListener('resize', () => { measured = null; });
(function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => { measured = null; watchRatio(); },
                                                                                    { once: true });
})();
function measureCanvas() {
  const rect = canvas.getBoundingClientRect();
  let scale = window.devicePixelRatio || 1;
  const area = rect.width * rect.height * scale * scale;
  if (area > MAX_PIXELS) scale *= Math.sqrt(MAX_PIXELS / area);
  return [Math.max(1, Math.round(rect.width * scale)), Math.max(1, Math.round(rect.height * scale))];
}

// The module's frame seen in place (no copy); made again when the memory grows or the frame moves.
let image = null;
let lost = true;  // the canvas holds nothing of ours (new, resized, or its context was lost)
function present() {
  const w = exports.tr_width(), h = exports.tr_height();
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; lost = true; }
  const at = exports.tr_pixels();
  if (!image || image.data.buffer !== exports.memory.buffer || image.data.byteOffset !== at || image.width !== w || image.height !== h)
    image = new ImageData(new Uint8ClampedArray(exports.memory.buffer, at, w * h * 4), w, h);
  // Only what changed since the last upload goes up; a frame that changed nowhere costs nothing.
  const count = exports.tr_take_changes();
  if (count < 0 || lost) {
    context.putImageData(image, 0, 0);
    lost = false;
    stats.whole++;
    return;
  }
  const rects = new Int32Array(exports.memory.buffer, exports.tr_changes(), count * 4);
  for (let i = 0; i < count * 4; i += 4) context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
}
// A canvas whose context the browser dropped (a phone short of memory) comes back blank.
canvas.addEventListener('contextrestored', () => { lost = true; });

// --- Pointers: each finger keeps a small id while down, the lowest free one, as a phone gives.
const fingers = new Map();
function fingerOf(pointerId, create) {
  if (fingers.has(pointerId)) return fingers.get(pointerId);
  if (!create) return -1;
  const used = new Set(fingers.values());
  let id = 0;
  while (used.has(id)) id++;
  fingers.set(pointerId, id);
  return id;
}
function toCanvas(e) {
  const rect = canvas.getBoundingClientRect();
  return [(e.clientX - rect.left) * canvas.width / rect.width, (e.clientY - rect.top) * canvas.height / rect.height];
}
function listenToPointers() {
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    unlockSound();
    canvas.setPointerCapture(e.pointerId);
    exports.tr_touch(0, fingerOf(e.pointerId, true), ...toCanvas(e));
  });
  canvas.addEventListener('pointermove', (e) => {
    const id = fingerOf(e.pointerId, false);
    if (id >= 0) exports.tr_touch(1, id, ...toCanvas(e));
  });
  const up = (e) => {
    const id = fingerOf(e.pointerId, false);
    if (id < 0) return;
    fingers.delete(e.pointerId);
    exports.tr_touch(2, id, ...toCanvas(e));
  };
  canvas.addEventListener('pointerup', up);
  // The browser took a finger (a system gesture): every finger is let go without a click.
  canvas.addEventListener('pointercancel', () => { fingers.clear(); exports.tr_touch(3, 0, 0, 0); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // No zoom on a double tap or a pinch.
  document.addEventListener('dblclick', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());
}

// --- The back key: Android's back button (and the browser's) walks the history; one entry of
// our own stands in front, so each back comes to the game and the page stays.
function listenToBack() {
  history.replaceState({ tablerally: 'base' }, '');
  history.pushState({ tablerally: 'game' }, '');
  window.addEventListener('popstate', () => {
    exports.tr_back();
    history.pushState({ tablerally: 'game' }, '');
  });
  window.addEventListener('keydown', (e) => { if (e.key === 'Escape') exports.tr_back(); });
}

// --- Sound: WebAudio may start only after a gesture; the first tap starts it.
const sound = { context: null, node: null, posted: 0 };
function unlockSound() {
  if (sound.context || !window.AudioContext) return;
  const ctx = new AudioContext({ sampleRate: exports.tr_sample_rate() });
  sound.context = ctx;
  // After the tap's own handling, which would wait for it.
  setTimeout(() => exports.tr_make_sounds(), 0);
  ctx.audioWorklet.addModule('audio.js').then(() => {
    sound.node = new AudioWorkletNode(ctx, 'tablerally-mixer', { outputChannelCount: [2] });
    sound.node.connect(ctx.destination);
  }).catch((e) => console.warn('tablerally: no sound:', e));
  ctx.resume();
}
function feedSound(seconds) {
  const frames = Math.min(Math.round(seconds * exports.tr_sample_rate()), 9600);
  if (!sound.node || frames <= 0 || document.hidden) return;
  const ptr = exports.tr_audio(frames);
  const block = new Float32Array(exports.memory.buffer, ptr, frames * 2).slice();
  sound.node.port.postMessage(block, [block.buffer]);
  sound.posted += frames;
}

function listenToVisibility() {
  document.addEventListener('visibilitychange', () => {
    const visible = document.visibilityState === 'visible';
    exports.tr_visible(visible ? 1 : 0);
    fingers.clear();
    if (sound.context) (visible ? sound.context.resume() : sound.context.suspend()).catch(() => {});
    if (!visible) present();
  });
}

// --- The loop: fixed frames inside the module; the page only says how much time went by.
let last = 0;
// The animation frames' cost, the canvas upload included, and the upload's share of it.
// `whole`: the uploads of a whole frame, the rest took only what changed.
const stats = { frames: 0, millis: 0, upload: 0, whole: 0 };
function loop(now) {
  const elapsed = last ? (now - last) / 1000 : 0;
  last = now;
  const [w, h] = canvasSize();
  if (w !== exports.tr_width() || h !== exports.tr_height()) exports.tr_resize(w, h);
  const begin = performance.now();
  exports.tr_frame(elapsed, Date.now());
  const drawn = performance.now();
  present();
  const end = performance.now();
  stats.frames++;
  stats.millis += end - begin;
  stats.upload += end - drawn;
  // Every few seconds while a write is refused: tried again, and the notice goes once it is stored.
  if (unsaved && stats.frames % 300 === 0 && exports.tr_checkpoint()) { unsaved = false; show(''); }
  feedSound(elapsed);
  requestAnimationFrame(loop);
}

// With { live: true } a line `wait SECONDS` lets the live game play that long instead (real
// time, touches and all) and the other lines run between animation frames as they come.
async function runLive(script) {
  let output = '';
  const lines = script.split('\n');
  for (let i = 0; i < lines.length; i++) {
    const wait = lines[i].trim().match(/^wait\s+(\S+)$/);
    if (wait) {
      const seconds = Number(wait[1]);
      if (!(seconds >= 0 && seconds <= 3600))
        throw Object.assign(new Error(`error: line ${i + 1}: 'wait' takes 0 to 3600 seconds live, got '${wait[1]}'`), { output });
      await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
      continue;
    }
    try {
      output += await runNow(lines[i] + '\n');
    } catch (e) {
      throw Object.assign(new Error(e.message.replace(/^error: line 1:/, `error: line ${i + 1}:`)), { output: output + e.output });
    }
  }
  return output;
}

function run(script, options = {}) {
  return options.live ? runLive(script) : runNow(script);
}

function runNow(script) {
  return new Promise((resolve, reject) => {
    // Between two animation frames, like any other event the game gets.
    setTimeout(() => {
      const code = passBytes(encoder.encode(script), (ptr, length) => exports.tr_run(ptr, length));
      const output = text(exports.tr_output(), exports.tr_output_length());
      present();
      if (code === 0) resolve(output);
      else reject(Object.assign(new Error(text(exports.tr_errors(), exports.tr_errors_length()).trim()), { output }));
    }, 0);
  });
}

async function start() {
  const [module, atlas] = await Promise.all([
    WebAssembly.compileStreaming(fetch('tablerally.wasm')),
    fetch('glyphs.atlas').then((r) => r.arrayBuffer()),
  ]);
  performance.mark('tablerally-compiled');
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasiImports(), page: storageImports(),
                                                                     games: games.imports() });
  exports = instance.exports;
  exports._initialize();
  loadStore();
  games.open(exports, { text, passBytes, show });
  if (passBytes(new Uint8Array(atlas), (ptr, length) => exports.tr_load_atlas(ptr, length)) !== 0)
    throw new Error('the glyph atlas is damaged');
  performance.mark('tablerally-loaded');
  const [w, h] = canvasSize();
  const seed = crypto.getRandomValues(new Uint32Array(1))[0];
  if (exports.tr_start(w, h, seed, Date.now()) !== 0) throw new Error('the game cannot start');
  present();
  performance.mark('tablerally-first-frame');
  listenToPointers();
  listenToBack();
  listenToVisibility();
  if (document.hidden) exports.tr_visible(0);
  requestAnimationFrame(loop);
  games.start();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

const ready = start();
ready.catch((e) => show('Table Rally cannot start: ' + e.message));
// The current game drawn afresh at width x height, as 16 hex digits: the native build's
// tablerally_web_frame prints the same for the same script.
const fingerprint = (width, height) => text(exports.tr_snapshot(width, height), 16);
// Where the control NAME shows, in CSS pixels of the page ([x, y]), or null: for a real tap on it.
function locate(name) {
  const at = passBytes(encoder.encode(name), (ptr, length) => text(exports.tr_locate(ptr, length), exports.tr_locate_length()));
  if (!at) return null;
  const [x, y] = at.split(' ').map(Number), rect = canvas.getBoundingClientRect();
  return [rect.left + x * rect.width / canvas.width, rect.top + y * rect.height / canvas.height];
}
// The module's current frame, RGBA bytes (a copy): what the canvas should be showing.
const frame = () => new Uint8Array(exports.memory.buffer, exports.tr_pixels(), exports.tr_width() * exports.tr_height() * 4).slice();
window.tablerally = { ready, run, sound, fingerprint, stats, games, locate, frame };
