// The page's module under node, without a page: a store that keeps nothing, a games server that
// never answers, the console's output dropped. For what the module does by itself, frame by frame.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

export async function openModule(path, width = 780, height = 1688) {
  let exports = null;
  const bytes = (ptr, length) => new Uint8Array(exports.memory.buffer, ptr, length);
  const text = (ptr, length) => new TextDecoder().decode(bytes(ptr, length));
  const view = () => new DataView(exports.memory.buffer);
  const imports = {
    wasi_snapshot_preview1: {
      fd_write(fd, iovs, count, written) {
        let total = 0;
        for (let i = 0; i < count; i++) total += view().getUint32(iovs + i * 8 + 4, true);
        view().setUint32(written, total, true);
        return 0;
      },
      fd_close: () => 8, fd_seek: () => 70, environ_get: () => 0,
      environ_sizes_get(count, size) { view().setUint32(count, 0, true); view().setUint32(size, 0, true); return 0; },
      proc_exit(code) { throw new Error(`exit ${code}`); },
    },
    page: { store_put: () => 0, store_commit: () => 0, store_clear: () => 0, zone_offset: () => 0, open_url: () => {} },
    games: { fetch: () => 0, put: () => 0, remove: () => 0 },
  };
  const { instance } = await WebAssembly.instantiate(readFileSync(path), imports);
  exports = instance.exports;
  exports._initialize();
  const pass = (data, use) => {
    const ptr = exports.tr_alloc(data.length);
    bytes(ptr, data.length).set(data);
    try { return use(ptr, data.length); } finally { exports.tr_free(ptr); }
  };
  const atlas = readFileSync(join(dirname(path), 'glyphs.atlas'));
  if (pass(atlas, (p, n) => exports.tr_load_atlas(p, n)) !== 0) throw new Error(`${path}: no glyph atlas beside it`);
  if (exports.tr_start(width, height, 1, 0) !== 0) throw new Error(`${path}: the game cannot start`);
  return {
    exports,
    // A console script; its output, or it throws the console's error.
    run(script) {
      const code = pass(new TextEncoder().encode(script), (p, n) => exports.tr_run(p, n));
      if (code !== 0) throw new Error(text(exports.tr_errors(), exports.tr_errors_length()));
      return text(exports.tr_output(), exports.tr_output_length());
    },
    // The frame's RGBA bytes (a copy).
    frame: () => bytes(exports.tr_pixels(), exports.tr_width() * exports.tr_height() * 4).slice(),
    // Where the control NAME shows, in canvas pixels, or null.
    locate(name) {
      const at = pass(new TextEncoder().encode(name), (p, n) => text(exports.tr_locate(p, n), exports.tr_locate_length()));
      return at ? at.split(' ').map(Number) : null;
    },
  };
}
