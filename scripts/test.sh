#!/usr/bin/env bash
# Builds everything and runs the native test suite (unit, session and
# pseudo-terminal tests). Usage: scripts/test.sh
# It installs only what this suite needs; each other suite (web page,
# Windows, spooler, installed packages, fuzzing, ...) has a command of its
# own, listed in the README under "Test suites".
# BUILD_DIR chooses the build folder (default: build); ARMORPEN_CMAKE_ARGS
# adds configure options, e.g. -DARMORPEN_SANITIZE=ON; ARMORPEN_BUILD_JOBS sets
# the parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
jobs=${ARMORPEN_BUILD_JOBS:-$(nproc)}

# The tests' own needs beyond the build's: a decimal-comma locale, and the
# Python module with pytest (installed first, so that the configure step
# finds them and builds the module).
"$root/scripts/ensure-deps.sh" test-locale python test-terminal
BUILD_DIR=$build_dir "$root/scripts/build.sh" all
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
