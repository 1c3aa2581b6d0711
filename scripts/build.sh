#!/usr/bin/env bash
# Builds the native tree: the programs armorpen and armorpen-table, or the
# targets named as arguments (all of them, tests included, with "all").
# scripts/run.sh and scripts/test.sh build through this script, so they
# share one build folder and one configuration, and neither rebuilds what
# the other built.
#
# BUILD_DIR chooses the build folder (default: build); ARMORPEN_CMAKE_ARGS
# adds configure options (a folder keeps the options it was configured with
# until they are given again); ARMORPEN_BUILD_JOBS sets the parallel jobs
# (default: all cores). The build's progress goes to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
jobs=${ARMORPEN_BUILD_JOBS:-$(nproc)}

# What configuring and building the programs needs.
"$root/scripts/ensure-deps.sh" core numbers pdf table >&2

# No build type here: the project's default (RelWithDebInfo, hardened like
# a release) serves both the tests and the programs one runs.
if [[ ! -f $build_dir/CMakeCache.txt || -n ${ARMORPEN_CMAKE_ARGS:-} ]]; then
  echo "Configuring the build in $build_dir" >&2
  # shellcheck disable=SC2086 # the extra options are split into words
  cmake -S "$root" -B "$build_dir" ${ARMORPEN_CMAKE_ARGS:-} >&2
fi

targets=("$@")
((${#targets[@]})) || targets=(armorpen armorpen-table)
target_options=()
[[ ${targets[*]} == all ]] || target_options=(--target "${targets[@]}")
cmake --build "$build_dir" -j "$jobs" "${target_options[@]}" >&2
