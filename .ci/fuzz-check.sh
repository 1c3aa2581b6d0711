#!/usr/bin/env bash
# Fuzzes the console dialogue: builds the libFuzzer target of tests/fuzz with
# clang (CMake option ARMORPEN_FUZZ: AddressSanitizer and
# UndefinedBehaviorSanitizer on), runs it for 60 s from the seed corpus of
# real sessions and fails on any crash, time-out or sanitizer report. The corpus is copied to a temporary folder,
# so the repository stays as it is and the script can run again.
#
# Usage: .ci/fuzz-check.sh [build-dir]   (the fuzz build goes to build-dir/fuzz)
# ARMORPEN_BUILD_JOBS sets the parallel compile jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
out_dir=$build_dir/fuzz
seconds=${ARMORPEN_FUZZ_SECONDS:-60}

# The native build's packages, and clang with its runtime libraries (the
# fuzzer's among them), when missing.
"$root/scripts/ensure-deps.sh" core numbers pdf table clang

# The fuzz target of tests/fuzz, in a build of its own where every target is
# instrumented (ARMORPEN_FUZZ).
echo "fuzz check: building $out_dir/tests/fuzz/armorpen_fuzz"
cmake -S "$root" -B "$out_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DARMORPEN_FUZZ=ON -DARMORPEN_WERROR=ON -DARMORPEN_BUILD_BENCHMARKS=OFF \
  -DARMORPEN_TEST_SUITES=fuzz >/dev/null
cmake --build "$out_dir" --target armorpen_fuzz -j "${ARMORPEN_BUILD_JOBS:-$(nproc)}" >/dev/null
fuzzer=$out_dir/tests/fuzz/armorpen_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$work/corpus"
log=$work/fuzz.log
echo "fuzz check: running for $seconds s from $(ls "$work/corpus" | wc -l) seed sessions"
status=0
(cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
   -dict="$root/tests/fuzz/armorpen.dict" -artifact_prefix="$work/" corpus) >"$log" 2>&1 || status=$?

grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::' "$log" || true
if ((status != 0)) || grep -qE 'ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error:' "$log"; then
  echo "fuzz check: FAILED (exit $status); the end of the log:" >&2
  tail -n 60 "$log" >&2
  for artifact in "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*; do
    [[ -e $artifact ]] || continue
    echo "fuzz check: input $(basename "$artifact") (hex):" >&2
    od -A x -t x1z -v "$artifact" | head -n 40 >&2
  done
  exit 1
fi
echo "fuzz check: passed"
