#!/usr/bin/env bash
# Builds armorpen and armorpen-table (showing the build's progress) and
# starts armorpen. Usage: scripts/run.sh [-h | --help | --version]
# The build is scripts/test.sh's: the same folder (BUILD_DIR, default build)
# and configuration, so neither rebuilds what the other built. The programs
# are then build/app/armorpen and build/table/armorpen-table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}

BUILD_DIR=$build_dir "$root/scripts/build.sh" armorpen armorpen-table
exec "$build_dir/app/armorpen" "$@"
