#!/usr/bin/env bash
# A case list against the sweep of the same rows, side by side: a list of a
# million cases (a label, the diameter, weight, obliquity and striking
# velocity of each, the velocity turning fastest) read by armorpen-table
# and written to /dev/null, and the sweep of the same obliquities and
# velocities. Timed as whole processes on one core and with all cores, and
# the peak memory of each beside the list's size. Beside them the list read
# alone: refused by --max-rows at its last case, so that it writes no rows.
# The goals: the list at most 1.5 times the sweep on one core, scaling with
# --jobs like it, and a peak memory at most twice the list's size.
#
# Usage: bench/case_list_bench.sh [PROGRAM] [RUNS] [CASES] [JOBS]
#   PROGRAM  the armorpen-table binary (default: build/table/armorpen-table)
#   RUNS     timed runs of each figure after one warm-up (default: 3); the
#            median is reported
#   CASES    cases in the list, a multiple of 1250 (default: 1000000; CI
#            runs a tiny size)
#   JOBS     the --jobs counts to time, separated by blanks (default: 1 and
#            all cores, "1 N")
# Build it optimised first, e.g.
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/table/armorpen-table}
runs=${2:-3}
cases=${3:-1000000}
job_counts=${4:-"1 $(nproc)"}
velocities=1250
obliquities=$((cases / velocities))
if ((obliquities < 1 || obliquities * velocities != cases)); then
  echo "CASES must be a positive multiple of $velocities" >&2
  exit 2
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
list=$dir/cases.csv
awk -v obliquities="$obliquities" -v velocities="$velocities" 'BEGIN {
  print "gun,diameter,weight,obliquity,velocity"
  for (i = 0; i < obliquities; i++)
    for (j = 0; j < velocities; j++)
      printf "G%d,3,15,%.1f,%d\n", (i * velocities + j) % 97, (i % 800) * 0.1, 1000 + j
}' >"$list"
last_obliquity=$(awk -v o="$obliquities" 'BEGIN { printf "%.1f", ((o > 800 ? 800 : o) - 1) * 0.1 }')
repeat=$(((obliquities + 799) / 800))
sweep=(--obliquity "0:$last_obliquity:0.1" --velocity "1000:$((1000 + velocities - 1)):1")
if ((repeat > 1)); then
  # More than 800 obliquities repeat: the sweep's quality takes the repeats.
  quality=$(awk -v r="$repeat" 'BEGIN { for (k = 0; k < r; k++) printf "%s1", (k ? "," : "") }')
  sweep+=(--quality "$quality")
fi
sweep+=(--max-rows 1000000000)
listed=(--cases "$list" --max-rows 1000000000)
read_alone=(--cases "$list" --max-rows $((cases - 1)))

first_cpu=0
if command -v taskset >/dev/null; then
  first_cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')
fi

# nanoseconds JOBS OPTIONS...: the wall time of one run, one core pinned
# for one job.
nanoseconds() {
  local jobs=$1 pin=() start end
  shift
  if ((jobs == 1)) && command -v taskset >/dev/null; then pin=(taskset -c "$first_cpu"); fi
  start=$(date +%s%N)
  # The list read alone ends with status 2, as every refused list does.
  "${pin[@]}" "$program" "$@" --jobs "$jobs" >/dev/null 2>&1 || (($? == 2))
  end=$(date +%s%N)
  echo $((end - start))
}

# median NANOSECONDS...: their median, in seconds.
median() {
  printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p" | awk '{ printf "%.3f", $1 / 1e9 }'
}

# peak JOBS OPTIONS...: the peak resident memory in KiB.
peak() {
  local jobs=$1
  shift
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f %M "$program" "$@" --jobs "$jobs" 2>&1 >/dev/null | tail -n 1
  else
    echo "?"
  fi
}

lines=$("$program" "${listed[@]}" --no-header | wc -l)
if [[ $lines -ne $cases ]]; then
  echo "expected $cases rows, got $lines" >&2
  exit 1
fi
size=$(($(wc -c <"$list") / 1024))
printf '%d cases (%d KiB) to /dev/null, median of %d runs (load average %s)\n' "$cases" "$size" "$runs" \
  "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
for jobs in $job_counts; do
  # The three commands take turns, after a warm-up of each, so that a
  # machine that slows down or speeds up meanwhile changes all three alike.
  nanoseconds "$jobs" "${listed[@]}" >/dev/null
  nanoseconds "$jobs" "${sweep[@]}" >/dev/null
  nanoseconds "$jobs" "${read_alone[@]}" >/dev/null
  list_ns=() sweep_ns=() read_ns=()
  for ((run = 0; run < runs; run++)); do
    list_ns+=("$(nanoseconds "$jobs" "${listed[@]}")")
    sweep_ns+=("$(nanoseconds "$jobs" "${sweep[@]}")")
    read_ns+=("$(nanoseconds "$jobs" "${read_alone[@]}")")
  done
  list_s=$(median "${list_ns[@]}")
  sweep_s=$(median "${sweep_ns[@]}")
  read_s=$(median "${read_ns[@]}")
  printf '  --jobs %-3s case list %7.3f s  sweep %7.3f s  ratio %5.2f  (list read alone %7.3f s)\n' "$jobs" \
    "$list_s" "$sweep_s" "$(awk -v a="$list_s" -v b="$sweep_s" 'BEGIN { printf "%.2f", a / b }')" "$read_s"
done
list_kb=$(peak 1 "${listed[@]}")
sweep_kb=$(peak 1 "${sweep[@]}")
printf '  peak memory: case list %s KiB (%s times the list), sweep %s KiB\n' "$list_kb" \
  "$(awk -v a="$list_kb" -v b="$size" 'BEGIN { printf "%.2f", a / b }')" "$sweep_kb"
