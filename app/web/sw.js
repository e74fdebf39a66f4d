// The game's service worker: keeps the game for the next visit and for playing offline.
// The build (make_site.js) fills in the files and this copy's version.
'use strict';
const cacheName = 'duvetta-@DUVETTA_VERSION@';
// Named by their content's hash: a name never changes what it holds, so a kept copy is right
// for as long as the page names it.
const files = @DUVETTA_FILES@;
const page = new URL('./', self.location).href;
// How long the page is waited for before the kept copy is shown (a network that hangs).
const pageTimeoutMs = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll([page, ...files])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('duvetta-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page from the network (it names the newest files), kept for offline; the kept copy
    // when the network fails or hangs.
    const kept = () => caches.match(page, { cacheName });
    event.respondWith(new Promise((resolve) => {
      let settled = false;
      const settle = (response) => {
        if (!settled && response) {
          settled = true;
          resolve(response);
        }
      };
      const timer = setTimeout(() => kept().then(settle), pageTimeoutMs);
      fetch(request).then((response) => {
        clearTimeout(timer);
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(page, copy));
        }
        settle(response);
      }, () => {
        clearTimeout(timer);
        kept().then((response) => settle(response || Response.error()));
      });
    }));
    return;
  }
  event.respondWith(caches.match(request, { cacheName }).then((hit) => hit || fetch(request)));
});
