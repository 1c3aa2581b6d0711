#!/usr/bin/env bash
# Builds everything and runs all the tests. Usage: scripts/test.sh
# BUILD_DIR chooses the build folder (default: build); ARMORPEN_CMAKE_ARGS
# adds configure options, e.g. -DARMORPEN_SANITIZE=ON; ARMORPEN_BUILD_JOBS sets
# the parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/scripts/ensure-deps.sh"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build_dir" ${ARMORPEN_CMAKE_ARGS:-}
jobs=${ARMORPEN_BUILD_JOBS:-$(nproc)}
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
