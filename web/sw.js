// The service worker: keeps one build's files so that the game starts without a network once it
// has been played. web/site.mjs writes the build's version and files in; every name but the
// page's carries its content's hash, so a build's files are only ever its own.
//   - installing caches the page and every file of its build, in a cache named by the version;
//   - activating removes every other build's cache, so old and new files are never mixed;
//   - the build's own files come from the cache; the page, and whatever else the site serves (other
//     pages and their files), are asked of the network first (a new build shows as soon as it is
//     served), and a copy is kept for when there is no network.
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

// A copy from the network, kept for when there is none; the cache's copy without a network.
function fresh(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(Cache).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.open(Cache).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || Response.error()));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  // The build's own files never change under their names; anything else the site holds (the page,
  // other pages and their files) is asked of the network first.
  if (request.mode !== 'navigate' && Files.includes(name)) {
    event.respondWith(caches.open(Cache).then((cache) => cache.match(request)).then((hit) => hit || fetch(request)));
    return;
  }
  event.respondWith(fresh(request));
});
