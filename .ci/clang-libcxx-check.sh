#!/usr/bin/env bash
# The build with clang and libc++ (the C++ library of macOS and the BSDs),
# warnings as errors, and all its tests. libc++ 14 has no floating-point
# from_chars, which fast_float stands in for; GoogleTest is compiled from
# Debian's sources with libc++, as the system's libgtest is for libstdc++.
#
# Usage: .ci/clang-libcxx-check.sh [build-dir]   (default: build-libcxx)
# ARMORPEN_BUILD_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build-libcxx}
jobs=${ARMORPEN_BUILD_JOBS:-$(nproc)}

# The native build's packages, clang and libc++, and the tests' locale.
"$root/scripts/ensure-deps.sh" core numbers pdf table clang test-locale test-terminal

echo "clang/libc++ check: building in $build_dir"
# CMake passes CMAKE_CXX_FLAGS to the linker as well. (GoogleTest declares C
# too, hence clang for C.) Google Benchmark is built for libstdc++: the
# benchmarks are left out.
cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DARMORPEN_BUILD_TESTS=ON -DARMORPEN_GTEST_SOURCE_DIR=/usr/src/googletest -DARMORPEN_WERROR=ON \
  -DARMORPEN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs"

# Every program is linked against libc++, none against libstdc++.
for program in "$build_dir/app/armorpen" "$build_dir/table/armorpen-table"; do
  [[ -x $program ]] || continue
  # grep reads ldd's whole output: with -q it could stop early and a SIGPIPE
  # would fail the pipeline.
  if ! ldd "$program" | grep 'libc++\.so' >/dev/null || ldd "$program" | grep 'libstdc++' >/dev/null; then
    echo "clang/libc++ check: $program is not linked against libc++ alone" >&2
    ldd "$program" >&2
    exit 1
  fi
done

ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs"
echo "clang/libc++ check: passed"
