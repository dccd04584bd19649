// Keeps the game playable with no network: the page and the game's files come from a cache
// named by the build's version; the score routes always go to the network.
importScripts('files.js');
const G = self.QV_GAME;
const CACHE = 'quorvane-' + G.version;
const FILES = G.shell.concat([G.js, G.wasm, G.data].filter(Boolean));

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Past the HTTP cache's copy, which may be the previous version's: revalidate each.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quorvane-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function isScoreRoute(url) {
  return url.pathname.endsWith('.php') || url.pathname.startsWith('/Social');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || isScoreRoute(url)) return;
  // The address carries the game's options (?seed=...): any of them opens the one page.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || fetch(request))));
});
