// Keeps every file of the page, so that after the first visit it opens with no network. It
// fetches nothing but the page's own files and sends nothing.
const CACHE = 'meihua-@VERSION@';
const FILES = ['./', 'index.html', 'app.js', 'style.css', 'meihua.js', 'meihua.wasm',
  'manifest.webmanifest', 'icon.svg', 'qrcode.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request)));
});
