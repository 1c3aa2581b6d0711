// The page's service worker: it keeps the page's own files so that a reload
// works without the network once the page has been loaded. Each file comes
// from the network when it can (so a new version of the site shows at the
// next reload) and from the kept copy when it cannot. Nothing off the
// page's folder is touched.
//
// scripts/web.sh writes the site's files and their version into the copy
// of this file it puts in the site.

const SITE_FILES = /* site files */ [];
const CACHE = `armorpen-${/* site version */ 'unversioned'}`;

const scope = new URL(self.registration.scope);
const siteUrls = new Set(['', ...SITE_FILES].map((file) => new URL(file, scope).href));

// The kept copy's key for a request: the page at any query is the page.
function siteUrl(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return siteUrls.has(url.href) ? url.href : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll([...siteUrls]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith('armorpen-') && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

async function networkElseKept(request, key) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(key, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const key = siteUrl(event.request);
  if (key) event.respondWith(networkElseKept(event.request, key));
});
