#!/usr/bin/env bash
# Times armorpen-table on a sweep of one million cases written to /dev/null
# and prints the rows per second. The goal is at least one million rows per
# second on one core.
#
# Usage: bench/table_sweep_bench.sh [PROGRAM] [RUNS]
#   PROGRAM  the armorpen-table binary (default: build/table/armorpen-table)
#   RUNS     timed runs after one warm-up (default: 5); the median is reported
# Build it optimised first, e.g.
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/table/armorpen-table}
runs=${2:-5}

# 800 obliquities times 1250 striking velocities: every penetration mode
# and both sides of the complete-penetration test occur.
sweep=(--obliquity 0:79.9:0.1 --velocity 1001:2250:1)
rows=1000000

# One core: pin to the first processor this shell may use, where possible.
pin=()
if command -v taskset >/dev/null; then
  cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')
  pin=(taskset -c "$cpu")
fi

lines=$("${pin[@]}" "$program" "${sweep[@]}" --no-header | wc -l)
if [[ $lines -ne $rows ]]; then
  echo "expected $rows rows, got $lines" >&2
  exit 1
fi

for format in csv json; do
  extra=()
  [[ $format == json ]] && extra=(--json)
  times=()
  for ((run = 0; run <= runs; run++)); do
    start=$(date +%s%N)
    "${pin[@]}" "$program" "${sweep[@]}" "${extra[@]}" >/dev/null
    end=$(date +%s%N)
    ((run > 0)) && times+=($((end - start)))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  awk -v ns="$median" -v rows="$rows" -v format="$format" 'BEGIN {
    printf "%-4s %d rows in %.3f s (median of runs): %.2f million rows/second\n",
           format, rows, ns / 1e9, rows / (ns / 1e9) / 1e6 }'
done
