// Keeps the page and its module for offline play. tools/web writes the build's name below, so a
// new build replaces the old files at once instead of mixing with them.
const BUILD = '__BUILD__';
const FILES = ['./', 'index.html', 'host.js', 'games.js', 'audio.js', 'tablerally.wasm', 'glyphs.atlas', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(BUILD).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== BUILD).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(BUILD).then(async (cache) => {
    const hit = await cache.match(event.request, { ignoreSearch: true });
    return hit || fetch(event.request);
  }));
});
