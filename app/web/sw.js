'use strict';
// The game's service worker: keeps one build of the game in a cache of its own, so the game
// opens and plays without a network after the first visit, and shows the game's notifications.
//
// The cache is named after the build (an id the build writes here: a digest of the files). A new
// build installs beside the old one and waits; it takes over when no page of the old one is open
// or when a page opening asks it to before the game has started (game_services.js), so a page
// never mixes the files of two builds. Taking over deletes every older cache of the game.
const BUILD_ID = '@GAME_BUILD_ID@';
const FILES = [@GAME_CACHED_FILES@];
const PREFIX = 'stickman-army-';
const CACHE = PREFIX + BUILD_ID;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// The page's files come from the cache; the query string is the game's command line, not a
// different file. Anything else (downloads, a promo server) goes to the network as it is.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'game.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});

// A tap on a notification brings the game to the front and tells it which one; with no page
// open it opens the game, which reads the notification from its address.
self.addEventListener('notificationclick', (event) => {
  const id = event.notification.data && event.notification.data.id;
  event.notification.close();
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true })
    .then((pages) => {
      const page = pages.find((p) => new URL(p.url).pathname.endsWith('/game.html'));
      if (page) {
        page.postMessage({ notificationTapped: id });
        return page.focus();
      }
      return self.clients.openWindow('game.html#notification=' + id);
    }));
});
