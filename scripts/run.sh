#!/usr/bin/env bash
# Builds armorpen and starts it. Usage: scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

"$root/scripts/ensure-deps.sh" >&2
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release ${ARMORPEN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --target armorpen -j "$(nproc)" >/dev/null
exec "$build_dir/app/armorpen"
