// The service worker: keeps one build's files so that the game starts without a network once it
// has been played. web/site.mjs writes the build's version and files in; every name but the
// page's carries its content's hash, so a build's files are only ever its own.
//   - installing caches the page and every file of its build, in a cache named by the version;
//   - activating removes every other build's cache, so old and new files are never mixed;
//   - the page itself is asked of the network first (a new build shows as soon as it is served)
//     and comes from the cache when there is no network; every other file comes from the cache.
'use strict';
const Version = '__VERSION__';
const Files = [/* __FILES__ */];
const Cache = 'rollbridge-' + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(['./', ...Files])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('rollbridge-') && k !== Cache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.open(Cache).then((cache) => cache.match('./'))
      .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(Cache).then((cache) => cache.match(request)).then((hit) => hit || fetch(request)));
});
