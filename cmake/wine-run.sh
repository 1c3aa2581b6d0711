#!/usr/bin/env bash
# Runs a program of the Windows build under wine: the cross build's
# emulator, for the tests and for listing them at build time. wine runs
# quietly, in the build's own prefix.
# Usage: wine-run.sh WINEPREFIX WINE PROGRAM [ARGUMENT...]
#
# wine's own end is told apart from the program's: when wine is killed by a
# signal (a Bus error, a kill by the kernel under memory pressure), or the
# program ends in failure before it wrote a single line (a crash while wine
# or the program starts: the program's buffered output is lost with it, and
# a test program flushes its first line before any test runs), no test has
# given that verdict. One line on standard error then says so, with the
# machine's state at that moment (available memory, load, the kernel's
# last words on killed processes). A program that wrote nothing has not
# begun, so it is run once more, and that run's status is passed on; one
# that wrote something is never run again, and its status is passed on
# unchanged.
set -u
export WINEDEBUG=-all
export WINEPREFIX=$1
wine=$2
shift 2

output=$(mktemp)
trap 'rm -f "$output"' EXIT
program=$(basename -- "$1")
arguments=("${@:2}")

# run: runs the program once, its output also into $output; sets status.
run() {
  "$wine" "$@" | tee "$output"
  status=${PIPESTATUS[0]}
}

# ended_in_environment WHAT_NEXT: says on standard error how wine or the
# machine ended the run, if it did, with WHAT_NEXT after it; false when the
# end is the program's own.
ended_in_environment() {
  local what=
  if ((status > 128 && status < 160)); then
    local signal=$((status - 128))
    what="wine was killed by signal $signal (SIG$(kill -l "$signal" 2>/dev/null || echo '?')) while running $program ${arguments[*]}"
  elif [[ ! -s $output ]]; then
    what="$program ${arguments[*]} ended with status $status under wine before writing anything (it did not reach its first line)"
  fi
  [[ -n $what ]] || return 1
  local memory load kernel
  memory=$(awk '/^MemAvailable:/ { printf "%d MB", $2 / 1024 }' /proc/meminfo 2>/dev/null)
  load=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)
  kernel=$(dmesg 2>/dev/null | grep -iE 'out of memory|killed process|oom' | tail -n 2 | tr '\n' ' ')
  echo "wine-run: $what: an end in the environment (wine or the machine), not a test result;" \
    "memory available ${memory:-unknown}, load ${load:-unknown}${kernel:+, kernel: $kernel}$1" >&2
}

run "$@"
((status == 0)) && exit 0
if [[ ! -s $output ]]; then
  ended_in_environment "; it wrote nothing, so it is run once more"
  run "$@"
  ((status == 0)) && exit 0
fi
ended_in_environment ""
exit "$status"
