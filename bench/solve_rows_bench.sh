#!/usr/bin/env bash
# The cost of one --solve row against one plain row of armorpen-table, on
# one core: a sweep of plain rows and a sweep of solve rows over the same
# striking velocities and obliquities, each written to /dev/null, timed as
# whole processes. The goal is a solve row at most 20 plain rows.
#
# Usage: bench/solve_rows_bench.sh [PROGRAM] [RUNS] [SCALE]
#   PROGRAM  the armorpen-table binary (default: build/table/armorpen-table)
#   RUNS     timed runs of each sweep after one warm-up (default: 3); the
#            median is reported
#   SCALE    velocities per foot/second of the sweeps (default: 1; CI runs
#            a tiny size with 0.01)
# Build it optimised first, e.g.
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/table/armorpen-table}
runs=${2:-3}
scale=${3:-1}

step=$(awk -v s="$scale" 'BEGIN { printf "%.6g", 1 / s }')
plainStep=$(awk -v s="$scale" 'BEGIN { printf "%.6g", 0.05 / s }')
# Twenty obliquities, as in a chart of twenty curves; the plain sweep has
# twenty times the velocities.
common=(--obliquity 0:76:4 --max-rows 1000000000 --jobs 1)
plain=(--velocity "500:3500:$plainStep" "${common[@]}")
thickness=(--solve thickness --velocity "500:3500:$step" "${common[@]}")
obliquity=(--solve obliquity --thickness 0.3:18:0.9 --velocity "500:3500:$step" --max-rows 1000000000 --jobs 1)

pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')")
fi

# seconds_per_row OPTIONS...: the median time of one row, in nanoseconds.
per_row() {
  local rows times=() run start end
  rows=$("$program" "$@" --no-header | wc -l)
  for ((run = 0; run <= runs; run++)); do
    start=$(date +%s%N)
    "${pin[@]}" "$program" "$@" >/dev/null
    end=$(date +%s%N)
    ((run > 0)) && times+=($((end - start)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  awk -v ns="$median" -v rows="$rows" 'BEGIN { printf "%d %.1f\n", rows, ns / rows }'
}

read -r plainRows plainNs < <(per_row "${plain[@]}")
read -r thicknessRows thicknessNs < <(per_row "${thickness[@]}")
read -r obliquityRows obliquityNs < <(per_row "${obliquity[@]}")
printf 'one core, median of %d runs, whole-process time per row (load average %s)\n' "$runs" \
  "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
printf '  plain rows            %9d rows  %8.1f ns/row\n' "$plainRows" "$plainNs"
for name in thickness obliquity; do
  rowsVar=${name}Rows nsVar=${name}Ns
  printf '  --solve %-10s    %9d rows  %8.1f ns/row  = %5.1f plain rows\n' "$name" "${!rowsVar}" \
    "${!nsVar}" "$(awk -v a="${!nsVar}" -v b="$plainNs" 'BEGIN { printf "%.1f", a / b }')"
done
