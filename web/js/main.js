// The page's script. The page comes with the initial values' results in
// its HTML, so the script starts once that page has been painted: loading
// and compiling the model then never holds back the first figures. A page
// that is not shown (a tab opened behind) starts after a short wait all
// the same.

const FALLBACK_MS = 100;

await new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve, 0));
  setTimeout(resolve, FALLBACK_MS);
});
await import('./app.js');
