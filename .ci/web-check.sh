#!/usr/bin/env bash
# The web page, checked in a real browser:
#  1. build the site with emscripten (scripts/web.sh build) and the native
#     programs the tests compare it with (console, table, reference);
#  2. serve it with scripts/web.sh and fetch the page and the model module;
#  3. install playwright-core from the lockfile (npm ci) and run the browser
#     tests in headless Chromium, with the server's own tests (conditional
#     requests) before them.
# Runs from the repository root; needs Debian's apt and the npm registry.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "web-check: $*" >&2
  exit 1
}

# The native programs the page is compared with, and emscripten, node and
# Chromium for the page.
scripts/ensure-deps.sh core numbers pdf table web
if ! command -v npm >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends npm
fi

# --- Native programs the page is compared with ------------------------------
native=$root/build-web-native
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARMORPEN_WERROR=ON \
  -DARMORPEN_BUILD_BENCHMARKS=OFF -DARMORPEN_TEST_SUITES=web >/dev/null
cmake --build "$native" -j "${ARMORPEN_BUILD_JOBS:-$(nproc)}" --target armorpen armorpen-table armorpen-web-reference

# --- The site ---------------------------------------------------------------
site=$root/build-web/site-check
rm -rf "$site"
ARMORPEN_CMAKE_ARGS=-DARMORPEN_WERROR=ON scripts/web.sh build "$site"
for file in index.html sw.js manifest.webmanifest icon-192.png icon-512.png model.html; do
  [[ -s $site/$file ]] || fail "the site lacks $file"
done
# The files the page loads, in the one folder named by their digest.
assets=("$site"/v/*/)
((${#assets[@]} == 1)) || fail "the site has ${#assets[@]} asset folders"
for file in style.css js/main.js armorpen-model.mjs armorpen-model.wasm; do
  [[ -s ${assets[0]}$file ]] || fail "the site lacks v/*/$file"
done

# --- scripts/web.sh serves it -----------------------------------------------
serve_log=$(mktemp)
PORT=0 scripts/web.sh >"$serve_log" 2>&1 &
serve_pid=$!
trap 'kill "$serve_pid" 2>/dev/null || true; rm -f "$serve_log"' EXIT
address=
for _ in $(seq 1 600); do
  address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$serve_log" || true)
  [[ -n $address ]] && break
  kill -0 "$serve_pid" 2>/dev/null || { cat "$serve_log" >&2; fail "scripts/web.sh stopped"; }
  sleep 0.5
done
[[ -n $address ]] || fail "scripts/web.sh printed no address"
node -e '
  const base = process.argv[1];
  (async () => {
    const page = await (await fetch(base)).text();
    const wasm = /href="(v\/[0-9a-f]+\/armorpen-model\.wasm)"/.exec(page)?.[1];
    if (!wasm) throw new Error("the page does not preload its wasm");
    for (const [path, type] of [["", "text/html"], [wasm, "application/wasm"]]) {
      const response = await fetch(base + path);
      if (!response.ok || !response.headers.get("content-type").startsWith(type)) {
        throw new Error(`${base}${path}: ${response.status} ${response.headers.get("content-type")}`);
      }
      // Compressed, and kept as a host would keep it: the page checked on
      // every load, the versioned files for good.
      const encoding = response.headers.get("content-encoding");
      const caching = response.headers.get("cache-control");
      if (!/^(br|gzip)$/.test(encoding ?? "")) throw new Error(`${base}${path}: sent as ${encoding}`);
      if (!(path === "" ? /no-cache/ : /max-age=31536000/).test(caching ?? "")) {
        throw new Error(`${base}${path}: Cache-Control ${caching}`);
      }
    }
  })().catch((error) => { console.error(error.message); process.exit(1); });
' "$address" || fail "the served page does not load"
kill "$serve_pid"
wait "$serve_pid" 2>/dev/null || true
trap - EXIT
rm -f "$serve_log"

# --- Browser tests ----------------------------------------------------------
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
output=$root/build-web/test-output
mkdir -p "$output"
(cd tests/web &&
  ARMORPEN_WEB_SITE=$site ARMORPEN_NATIVE_BUILD=$native ARMORPEN_WEB_OUTPUT=$output \
    timeout 900 node --test --test-concurrency=1 --test-reporter=spec serve.test.mjs browser.test.mjs page.test.mjs)
# --- The web benchmarks, once on a tiny size, so that they keep running ----
ARMORPEN_BENCH_TINY=1 node bench/web_model_bench.mjs "$site"
ARMORPEN_BENCH_TINY=1 bench/web_lighthouse.sh "$output/lighthouse"
echo "web-check: passed; screenshots and the printed PDF are in $output"
