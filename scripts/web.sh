#!/usr/bin/env bash
# The web page: the model built as WebAssembly with emscripten, and the
# static page around it.
#   scripts/web.sh              builds the site and serves it on localhost,
#                               printing the address (PORT chooses the port)
#   scripts/web.sh build DIR    only writes the finished static site into DIR
# BUILD_DIR chooses the emscripten build folder (default: build-web);
# ARMORPEN_BUILD_JOBS the parallel compile jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-web}

usage() {
  echo "usage: scripts/web.sh [build DIR]" >&2
  exit 2
}

build_site() {
  local site=$1
  "$root/scripts/ensure-deps.sh" web numbers
  # Debian's emscripten runs its JavaScript optimizer with node and needs
  # Debian's node modules (acorn) on node's search path.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # fast_float is header-only: the host's copy serves the WebAssembly build
  # as it serves the Windows cross build.
  # shellcheck disable=SC2086 # the extra options are split into words
  emcmake cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DFastFloat_DIR="$root/cmake/cross-packages" -DBoost_DIR="$root/cmake/cross-packages" -DCLI11_DIR="$root/cmake/cross-packages" -DARMORPEN_BUILD_PROGRAMS=OFF -DARMORPEN_BUILD_TESTS=OFF \
    -DARMORPEN_BUILD_BENCHMARKS=OFF ${ARMORPEN_CMAKE_ARGS:-} >/dev/null
  cmake --build "$build_dir" -j "${ARMORPEN_BUILD_JOBS:-$(nproc)}"
  # The page and what names the site: manifest, icons, the model's notes.
  mkdir -p "$site"
  cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$site/"
  node "$root/web/make_icons.mjs" "$site"
  model_page "$site/model.html"
  # The files the page loads, which build_page.mjs moves to a folder named
  # by their digest.
  rm -rf "$site/v"
  local assets=$site/v/staging
  mkdir -p "$assets/js"
  cp "$root/web/style.css" "$root/web/page.css" "$assets/"
  cp "$root"/web/js/*.js "$assets/js/"
  cp "$build_dir/web/armorpen-model.mjs" "$build_dir/web/armorpen-model.wasm" "$assets/"
  # The table program for the page's table (loaded when a table is made).
  cp "$build_dir/web/armorpen-table.mjs" "$build_dir/web/armorpen-table.wasm" "$assets/"
  node "$root/web/build_page.mjs" "$site"
  # The service worker that keeps these files for reloads without network.
  node "$root/web/stamp_service_worker.mjs" "$site"
}

# docs/model.md as a page of the site, in the page's style.
model_page() {
  local out=$1 body
  if [[ -f $root/docs/model.md ]]; then
    body=$(cmark --to html "$root/docs/model.md")
  else
    body='<h1>The model</h1><p>The description of the model is not part of this build.</p>'
  fi
  {
    cat <<'HEAD'
<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'self'; img-src 'self'">
<title>armorpen: what the figures mean</title>
<meta name="description" content="How the armorpen calculator computes the Navy Ballistic Limit, the energy densities, the penetration mode, the exit angle and the remaining velocity.">
<meta name="color-scheme" content="light dark">
<link rel="icon" href="icon.svg" type="image/svg+xml">
<link rel="stylesheet" href="model.css">
</head>
<body>
<p><a href="./">Back to the calculator</a></p>
<main>
HEAD
    printf '%s\n' "$body"
    printf '</main>\n</body>\n</html>\n'
  } >"$out"
  cp "$root/web/model.css" "$(dirname "$out")/"
}

case ${1:-} in
  build)
    (($# == 2)) || usage
    mkdir -p "$2"
    build_site "$(cd "$2" && pwd)"
    echo "web page written to $2"
    ;;
  "")
    site=$build_dir/site
    rm -rf "$site"
    build_site "$site"
    exec node "$root/web/serve.mjs" "$site" "${PORT:-8080}"
    ;;
  *) usage ;;
esac
