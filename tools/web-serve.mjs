// Serves a folder of static files: node tools/web-serve.mjs ROOT [--port N] [--host ADDR]
// Prints "serving http://HOST:PORT/" first; --port 0 takes a free port.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const root = resolve(args[0] ?? '.');
let port = 8080, host = '127.0.0.1';
for (let i = 1; i < args.length; i++) {
  if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
  else if (args[i] === '--host' && i + 1 < args.length) host = args[++i];
  else { console.error(`web-serve: unknown option '${args[i]}'`); process.exit(2); }
}
if (!Number.isInteger(port) || port < 0 || port > 65535) { console.error('web-serve: --port is 0 to 65535'); process.exit(2); }

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.atlas': 'application/octet-stream', '.css': 'text/css',
};

const server = createServer((req, res) => {
  let path;
  try { path = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
  // Only files under the root: no "..", no absolute paths out of it.
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
  let info;
  try { info = statSync(file); } catch { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n'); return; }
  if (!info.isFile()) { res.writeHead(404).end(); return; }
  res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream',
                       'content-length': info.size, 'cache-control': 'no-cache' });
  if (req.method === 'HEAD') { res.end(); return; }
  createReadStream(file).pipe(res);
});
server.on('error', (e) => { console.error(`web-serve: ${e.message}`); process.exit(1); });
server.listen(port, host, () => {
  const { port: actual } = server.address();
  const shown = host.includes(':') ? `[${host}]` : host;
  console.log(`serving http://${shown}:${actual}/`);
});
