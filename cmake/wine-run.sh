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
# last words on killed processes). The status is passed on unchanged:
# nothing is run again.
set -u
export WINEDEBUG=-all
export WINEPREFIX=$1
wine=$2
shift 2

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$wine" "$@" | tee "$output"
status=${PIPESTATUS[0]}
((status == 0)) && exit 0

program=$(basename -- "$1")
shift
what=
if ((status > 128 && status < 160)); then
  signal=$((status - 128))
  what="wine was killed by signal $signal (SIG$(kill -l "$signal" 2>/dev/null || echo '?')) while running $program $*"
elif [[ ! -s $output ]]; then
  what="$program $* ended with status $status under wine before writing anything (it did not reach its first line)"
fi
if [[ -n $what ]]; then
  memory=$(awk '/^MemAvailable:/ { printf "%d MB", $2 / 1024 }' /proc/meminfo 2>/dev/null)
  load=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)
  kernel=$(dmesg 2>/dev/null | grep -iE 'out of memory|killed process|oom' | tail -n 2 | tr '\n' ' ')
  echo "wine-run: $what: an end in the environment (wine or the machine), not a test result;" \
    "memory available ${memory:-unknown}, load ${load:-unknown}${kernel:+, kernel: $kernel}" >&2
fi
exit "$status"
