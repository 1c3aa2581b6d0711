#!/usr/bin/env bash
# Rows per second of armorpen-table on one core and on all cores, side by
# side: a sweep of ten million rows written to /dev/null. The goals are at
# least 3 million rows per second on one core and 15 million with all cores
# of a 15-core machine. With --scaling it also times 1, 2, 4, 8 and all jobs.
#
# Usage: bench/table_rows_bench.sh [--scaling] [PROGRAM] [RUNS]
#   PROGRAM  the armorpen-table binary (default: build/table/armorpen-table)
#   RUNS     timed runs of each figure after one warm-up (default: 3); the
#            median is reported
# Build it optimised first, e.g.
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build
# Other work on the machine lowers the all-core figure; the script prints
# the load average it ran under. ARMORPEN_BENCH_TINY=1 runs a sweep of 88
# rows once, only to show that the bench still runs (as CI does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scaling=0
if [[ ${1:-} == --scaling ]]; then
  scaling=1
  shift
fi
program=${1:-$root/build/table/armorpen-table}
runs=${2:-3}

# 800 obliquities times 12500 striking velocities: every penetration mode
# and both sides of the complete-penetration test occur.
sweep=(--obliquity 0:79.9:0.1 --velocity 1000:2249.9:0.1 --max-rows 10000000)
rows=10000000
if [[ ${ARMORPEN_BENCH_TINY:-} == 1 ]]; then
  sweep=(--obliquity 0:70:10 --velocity 1000:2000:100)
  rows=88
  runs=1
fi

# The processors this shell may use.
cpus=$(nproc)
first_cpu=0
if command -v taskset >/dev/null; then
  first_cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')
fi

lines=$("$program" "${sweep[@]}" --no-header --jobs "$cpus" | wc -l)
if [[ $lines -ne $rows ]]; then
  echo "expected $rows rows, got $lines" >&2
  exit 1
fi

# rate JOBS [PIN]: the median rows per second, in millions.
rate() {
  local jobs=$1 pin=()
  if [[ ${2:-} == pin ]] && command -v taskset >/dev/null; then
    pin=(taskset -c "$first_cpu")
  fi
  local times=() run start end
  for ((run = 0; run <= runs; run++)); do
    start=$(date +%s%N)
    "${pin[@]}" "$program" "${sweep[@]}" --jobs "$jobs" >/dev/null
    end=$(date +%s%N)
    ((run > 0)) && times+=($((end - start)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  awk -v ns="$median" -v rows="$rows" 'BEGIN { printf "%.2f", rows / (ns / 1e9) / 1e6 }'
}

one=$(rate 1 pin)
all=$(rate "$cpus")
printf '%d rows to /dev/null, median of %d runs (load average %s)\n' "$rows" "$runs" \
  "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
printf '  one core (--jobs 1, pinned): %6s million rows/second\n' "$one"
printf '  all %2d cores (--jobs %d):    %6s million rows/second\n' "$cpus" "$cpus" "$all"

if ((scaling)); then
  echo "scaling (million rows/second by --jobs, not pinned):"
  for jobs in 1 2 4 8 "$cpus"; do
    printf '  --jobs %-3s %6s\n' "$jobs" "$(rate "$jobs")"
  done
fi
