#!/usr/bin/env bash
# Whole-process timings of armorpen-table by range on one core: a table of
# 300 ranges to 30,000 yards for a naval shell (each row solves its
# elevation), the same with --solve thickness, and an immune zone. The
# library-level times per range and the convergence of the striking
# velocity are in trajectory_bench (Google Benchmark; build/bench/).
#
# Usage: bench/by_range_bench.sh [PROGRAM] [RUNS]
#   PROGRAM  the armorpen-table binary (default: build/table/armorpen-table)
#   RUNS     timed runs of each command after one warm-up (default: 5); the
#            median is reported
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/table/armorpen-table}
runs=${2:-5}

shell=(--diameter 6 --weight 105 --muzzle-velocity 2500 --drag G2 --ballistic-coefficient 8)
commands=(
  "300 ranges to 30000 yards|${shell[*]} --range 100:30000:100 --thickness 3"
  "the same, thickest plate|${shell[*]} --range 100:30000:100 --solve thickness --max-rows 100000000"
  "immune zone, 3-inch shot|--muzzle-velocity 2600 --form-factor 1 --immune-zone --side-thickness 2 --deck-thickness 0.6"
)
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
for entry in "${commands[@]}"; do
  name=${entry%%|*}
  read -r -a options <<<"${entry#*|}"
  # A command that fails is no timing: it stops the script.
  "$program" --jobs 1 "${options[@]}" >/dev/null
  times=()
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$program" --jobs 1 "${options[@]}" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%-32s %10s us (median of %d)\n' "$name" "$(printf '%s\n' "${times[@]}" | median)" "$runs"
done
