#!/bin/sh
# Prints through a real print spooler and checks what arrives.
#
# Installs CUPS if missing, starts the scheduler without systemd, gives it a
# raw queue whose backend (.ci/armorpen-capture-backend) captures each job,
# makes that queue the default and runs a piped session of armorpen that
# prints three result sheets and the introduction page, with the printer
# left to its default (the spooler). Then it checks that the spooler got
# one job per page, each exactly the page as the same session writes it to
# a file printer: the page up to and including its form feed, without the
# line end after it.
#
# Then the same with a queue that takes documents (a PPD of the project's
# own, .ci/armorpen-pdf-printer.ppd, that takes PDF as it is) as the
# default, on A4 and on Letter: the spooler must get one one-page PDF job
# per page, and a PDF printer file (ARMORPEN_PRINTER=....pdf) the same
# pages; each page shows the words of its text page, the top sheet above the
# middle and the bottom sheet below it (.ci/check-pdf-page.pl).
#
# Last, the real lp against a print scheduler that never answers (the
# platform test of that name, with its own stopped scheduler).
#
# Leaves the system as it found it (queues removed, scheduler stopped if
# this script started it), so it can run again.
#
# Usage: .ci/spooler-check.sh [path/to/armorpen]   (default build/app/armorpen,
# built with scripts/build.sh when missing)
# Needs root (it installs a backend and manages the scheduler).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/app/armorpen}
queue=armorpen-check
document_queue=armorpen-check-pdf
scheme=armorpen-capture

fail() {
  echo "spooler check: FAILED: $*" >&2
  exit 1
}

if [ -z "${1:-}" ] && [ ! -x "$program" ]; then
  # The default program is the native build's: built when missing.
  "$here/../scripts/build.sh" armorpen
fi
[ -x "$program" ] || fail "no program at $program (build it first)"
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ "$(id -u)" = 0 ] || fail "must run as root"

if ! command -v cupsd >/dev/null 2>&1 || ! command -v lp >/dev/null 2>&1 || ! command -v lpadmin >/dev/null 2>&1; then
  echo "spooler check: installing CUPS"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends cups-daemon cups-client >/dev/null
fi
if ! command -v pdftotext >/dev/null 2>&1 || ! command -v pdfinfo >/dev/null 2>&1; then
  echo "spooler check: installing poppler-utils"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends poppler-utils >/dev/null
fi

work=$(mktemp -d)
started_pid=
cleanup() {
  lpadmin -x "$queue" >/dev/null 2>&1 || true
  lpadmin -x "$document_queue" >/dev/null 2>&1 || true
  if [ -n "$started_pid" ]; then
    kill -TERM "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

install -m 0700 -o root -g root "$here/armorpen-capture-backend" "/usr/lib/cups/backend/$scheme"

# Use a scheduler that is already running; else start one and stop it later.
running_pid=
if [ -f /run/cups/cupsd.pid ]; then
  running_pid=$(cat /run/cups/cupsd.pid)
  kill -0 "$running_pid" 2>/dev/null || running_pid=
fi
if [ -z "$running_pid" ]; then
  cupsd -F </dev/null >/dev/null 2>&1 &
  started_pid=$!
  tries=0
  until lpstat -r 2>/dev/null | grep -q 'is running'; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || fail "cupsd did not start"
    sleep 0.1
  done
  # Stop it by the pid it gives itself, which is the one just started.
  if [ -f /run/cups/cupsd.pid ]; then
    started_pid=$(cat /run/cups/cupsd.pid)
  fi
fi

capture=$work/spooled
lpadmin -p "$queue" -E -v "$scheme:$capture" 2>/dev/null
lpadmin -d "$queue"

# Three runs with Enter at every entry (the initial values):
# run 1: sheet on the top half, no introduction, keep the half page;
# run 2: sheet on the bottom half (page ejected), introduction page;
# run 3: sheet on the top half, no introduction, keep it, end: ejected.
entries='\n\n\n\n\n\n\n'
printf "${entries}y\nn\nn\ny\n${entries}y\ny\ny\n${entries}y\nn\nn\nn\n" > "$work/session"

# The expected pages: the same session with a file printer.
ARMORPEN_PRINTER=$work/printed "$program" < "$work/session" > "$work/file-console" ||
  fail "the session with a file printer ended with status $?"
env -u LPDEST -u PRINTER -u ARMORPEN_PRINTER "$program" < "$work/session" > "$work/spool-console" ||
  fail "the session with the spooler ended with status $?"
cmp -s "$work/file-console" "$work/spool-console" ||
  fail "the console output differs between the two printers (a printer error?): $(diff "$work/file-console" "$work/spool-console" | head -5)"

wait_for_queue() {
  tries=0
  while [ -n "$(lpstat -o "$1" 2>/dev/null)" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || fail "jobs still waiting after 30 s: $(lpstat -o "$1")"
    sleep 0.1
  done
}
wait_for_queue "$queue"

# Split the file printer's output into pages, each ending in its form feed,
# the line end after it dropped.
perl -e '
  local $/; my $text = <STDIN>; my $n = 0;
  while ($text =~ /\G(.*?\f)\n?/gs) {
    open(my $out, ">", sprintf("%s/page-%06d", $ARGV[0], ++$n)) or die;
    print $out $1;
  }
' "$work" < "$work/printed"

pages=$(ls "$work" | grep -c '^page-' || true)
jobs=$(ls "$work" | grep -c '^spooled\.job-' || true)
[ "$pages" -eq 3 ] || fail "expected 3 pages from the session, the file printer got $pages"
[ "$jobs" -eq "$pages" ] || fail "expected $pages jobs, the spooler got $jobs"
i=0
for job in $(ls "$work" | grep '^spooled\.job-' | sort); do
  i=$((i + 1))
  page=$(printf 'page-%06d' "$i")
  cmp -s "$work/$job" "$work/$page" || fail "job $i differs from page $i: $(cmp "$work/$job" "$work/$page" 2>&1)"
done
echo "spooler check: raw queue passed ($jobs jobs, one per page, each exactly its page)"

# A queue that takes documents, as the default destination.
lpadmin -p "$document_queue" -E -v "$scheme:$work/pdf-spooled" -P "$here/armorpen-pdf-printer.ppd" 2>/dev/null
lpadmin -d "$document_queue"
for paper in a4 letter; do
  case $paper in
    a4) width=595.276 height=841.89 ;;
    letter) width=612 height=792 ;;
  esac
  rm -f "$work"/pdf-spooled*
  sheets=$work/sheets-$paper.pdf
  ARMORPEN_PAPER=$paper ARMORPEN_PRINTER=$sheets "$program" < "$work/session" > "$work/pdf-file-console" ||
    fail "$paper: the session with a PDF printer file ended with status $?"
  env -u LPDEST -u PRINTER -u ARMORPEN_PRINTER -u ARMORPEN_PRINT_FORMAT ARMORPEN_PAPER=$paper \
    "$program" < "$work/session" > "$work/pdf-spool-console" ||
    fail "$paper: the session with the document queue ended with status $?"
  for console in pdf-file-console pdf-spool-console; do
    cmp -s "$work/file-console" "$work/$console" ||
      fail "$paper: the console output of $console differs (a printer error?): $(diff "$work/file-console" "$work/$console" | head -5)"
  done
  wait_for_queue "$document_queue"

  pdf_pages=$(pdfinfo "$sheets" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$pdf_pages" = "$pages" ] || fail "$paper: the PDF printer file has ${pdf_pages:-no} pages, not $pages"
  pdf_jobs=$(ls "$work" | grep -c '^pdf-spooled\.job-' || true)
  [ "$pdf_jobs" -eq "$pages" ] || fail "$paper: expected $pages PDF jobs, the spooler got $pdf_jobs"
  i=0
  for job in $(ls "$work" | grep '^pdf-spooled\.job-' | sort); do
    i=$((i + 1))
    page=$(printf 'page-%06d' "$i")
    job_pages=$(pdfinfo "$work/$job" 2>/dev/null | sed -n 's/^Pages: *//p')
    [ "$job_pages" = 1 ] || fail "$paper: job $i is not a one-page PDF"
    perl "$here/check-pdf-page.pl" "$work/$job" 1 "$work/$page" "$width" "$height" ||
      fail "$paper: job $i does not show page $i"
    perl "$here/check-pdf-page.pl" "$sheets" "$i" "$work/$page" "$width" "$height" ||
      fail "$paper: page $i of the PDF printer file does not show page $i"
  done
  echo "spooler check: document queue on $paper passed ($pdf_jobs PDF jobs and a $pdf_pages-page PDF file, each page its text, each sheet in its half)"
done
# A print scheduler that takes connections and never answers (a frozen
# one): the real lp against a scheduler of the test's own, stopped with
# SIGSTOP, must be a printer fault at the printer's stated time. The
# platform test of that name skips where lp is missing; here it is not.
tests_program=$(dirname "$program")/../tests/platform/platform_tests
if [ ! -x "$tests_program" ]; then
  BUILD_DIR=$(cd "$(dirname "$program")/.." && pwd) "$here/../scripts/build.sh" platform_tests
fi
frozen_filter='SpoolerPrinterTest.TheRealLpWithAFrozenSchedulerIsAFaultAtTheStatedTime'
frozen_output=$("$tests_program" --gtest_filter="$frozen_filter" 2>&1) ||
  fail "the real lp with a frozen scheduler: $(printf '%s\n' "$frozen_output" | tail -20)"
printf '%s\n' "$frozen_output" | grep -q '^\[  PASSED  \] 1 test' ||
  fail "the frozen scheduler test did not run: $(printf '%s\n' "$frozen_output" | tail -5)"
echo "spooler check: a frozen scheduler is a printer fault in the stated time"
echo "spooler check: passed"
