#!/usr/bin/env bash
# Builds armorpen and starts it. Usage: scripts/run.sh [--help | --version]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

# Only what configuring and building the programs needs; scripts/test.sh
# installs the rest (the other builds and the browser tests).
"$root/scripts/ensure-deps.sh" core numbers pdf table >&2
# shellcheck disable=SC2086 # the extra options are split into words
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release ${ARMORPEN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --target armorpen -j "$(nproc)" >/dev/null
exec "$build_dir/app/armorpen" "$@"
