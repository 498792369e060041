// Runs a WASI program (the console built for wasm32-wasi) under node with the current folder
// and the given files readable: node wasi_run.mjs MODULE.wasm ARGS...
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { WASI } from 'node:wasi';
import process from 'node:process';

process.removeAllListeners('warning');  // node calls WASI experimental on every run
const [modulePath, ...args] = process.argv.slice(2);
if (!modulePath) {
  process.stderr.write('usage: node wasi_run.mjs MODULE.wasm ARGS...\n');
  process.exit(2);
}
// Every folder an argument names is mapped to itself, so paths read the same inside.
const preopens = { '.': process.cwd() };
for (const a of args) if (a.includes('/')) preopens[dirname(resolve(a))] = dirname(resolve(a));
const wasi = new WASI({ version: 'preview1', args: ['tablerally', ...args.map((a) => a.includes('/') ? resolve(a) : a)],
                        env: {}, preopens, returnOnExit: true });
const module = await WebAssembly.compile(readFileSync(modulePath));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
