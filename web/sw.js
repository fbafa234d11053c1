// Lets the game start without a network after its first visit: every file of the page is kept in a
// cache. Online, the network answers first, so a new build reaches the player at once; offline, or
// when the server is gone, the kept copy answers.
const CACHE = 'plumora';
const SHELL = ['./', 'index.html', 'plumora.js', 'plumora.wasm', 'plumora.data.js', 'plumora.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request).then((kept) => kept || Response.error())));
});
