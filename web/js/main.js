// The page's script. The page comes with the initial values' results in
// its HTML, so the script starts once that page has been painted: loading
// and compiling the modules and the model then never holds back the first
// figures. It names every module the page imports for preloading (the
// build lists them on this script's element, relative to the site's
// versioned folder), so that they come in one round trip, and starts the
// page. A page that is not shown (a tab opened behind) starts after a
// short wait all the same.

const FALLBACK_MS = 100;

await new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve, 0));
  setTimeout(resolve, FALLBACK_MS);
});
const folder = new URL('..', import.meta.url);
const listed = document.querySelector('script[type="module"][data-modules]')?.dataset.modules ?? '';
for (const path of listed.split(' ').filter(Boolean)) {
  const link = document.createElement('link');
  link.rel = 'modulepreload';
  link.href = new URL(path, folder).href;
  document.head.append(link);
}
await import('./app.js');
