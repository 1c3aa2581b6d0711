#!/usr/bin/env bash
# Builds everything and runs all the tests. Usage: scripts/test.sh
# BUILD_DIR chooses the build folder (default: build); ARMORPEN_CMAKE_ARGS
# adds configure options, e.g. -DARMORPEN_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/scripts/ensure-deps.sh"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build_dir" ${ARMORPEN_CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
