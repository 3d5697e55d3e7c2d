// The service worker: keeps a copy of the game, so that after the first visit it starts offline (and a
// phone can add it to its home screen). Online it asks the network first, so a new build is seen at once;
// offline it answers from the copy.
const CACHE = 'zelkor-jigsaw-1';
const CORE = [
  './', 'zelkor-jigsaw.html', 'zelkor-jigsaw.js', 'zelkor-jigsaw.wasm', 'zelkor-jigsaw.data',
  'manifest.webmanifest', 'icons/zelkor-jigsaw-192.png', 'icons/zelkor-jigsaw-512.png',
  'pictures/index.json',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(CORE);
    const pictures = await (await fetch('pictures/index.json')).json();
    await cache.addAll(pictures.map((p) => p.file));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) {
        await cache.put(request, response.clone());
      }
      return response;
    } catch (e) {
      const copy = await cache.match(request, {ignoreSearch: true});
      if (copy) {
        return copy;
      }
      throw e;
    }
  })());
});
