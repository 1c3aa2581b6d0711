#!/usr/bin/env bash
# Fuzzes the console dialogue: builds the libFuzzer target of tests/fuzz with
# clang (AddressSanitizer and UndefinedBehaviorSanitizer on), runs it for
# 60 s from the seed corpus of real sessions and fails on any crash,
# time-out or sanitizer report. The corpus is copied to a temporary folder,
# so the repository stays as it is and the script can run again.
#
# Usage: .ci/fuzz-check.sh [build-dir]   (the target goes to build-dir/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
out_dir=$build_dir/fuzz
seconds=${ARMORPEN_FUZZ_SECONDS:-60}

# clang and its runtime libraries (the fuzzer's among them), when missing.
packages=(clang libclang-rt-14-dev)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "fuzz check: installing ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then apt_get=(apt-get); else apt_get=(sudo apt-get); fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The dialogue with everything it calls, and the in-memory devices; none of
# the code that reaches the real terminal, files or the spooler.
sources=(
  "$root"/model/*.cpp
  "$root"/report/*.cpp
  "$root"/dialogue/*.cpp
  "$root"/platform/number_form.cpp
  "$root"/platform/devices.cpp
  "$root"/platform/scripted_console.cpp
  "$root"/platform/session_end.cpp
  "$root"/tests/support/memory_streams.cpp
  "$root"/tests/support/memory_printer.cpp
  "$root"/tests/fuzz/armorpen_fuzz.cpp
)
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-fast-math
       -Wall -Wextra -Wpedantic -Wfloat-conversion
       -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all
       -I"$root" -I"$root/include")
mkdir -p "$out_dir/objects"
echo "fuzz check: building $out_dir/armorpen_fuzz"
objects=()
pids=()
for source in "${sources[@]}"; do
  relative=${source#"$root"/}
  object=$out_dir/objects/${relative//\//_}.o
  objects+=("$object")
  clang++ "${flags[@]}" -c "$source" -o "$object" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" "${objects[@]}" -o "$out_dir/armorpen_fuzz"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$work/corpus"
log=$work/fuzz.log
echo "fuzz check: running for $seconds s from $(ls "$work/corpus" | wc -l) seed sessions"
status=0
(cd "$work" && "$out_dir/armorpen_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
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
