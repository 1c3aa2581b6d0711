#!/usr/bin/env bash
# PDF printing time against the number of pages: a piped session of
# armorpen that prints N full pages (two result sheets each) into a PDF
# printer file, timed as a whole process for N = 50, 100, 200 and 400, with
# the file's size per page; next to it, cairo drawing the same N pages as
# one document in a single call (build/bench/pdf_document_bench, the pages
# taken from the same session printed to a text file), also as a whole
# process; and the 200 pages into a text printer file. The time per page
# should stay the same as N grows (each page is added to the file as an
# update, not by writing the file anew). Each figure is the least of
# ARMORPEN_BENCH_RUNS runs (default 3).
#
# Usage: bench/pdf_printing_bench.sh [BUILD_DIR]   (default: build)
# ARMORPEN_BENCH_TINY=1 prints 2 pages of each kind, only to show that the
# bench still runs (as CI does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
armorpen=$build_dir/app/armorpen
one_document=$build_dir/bench/pdf_document_bench
for program in "$armorpen" "$one_document"; do
  [[ -x $program ]] || { echo "pdf printing bench: no $program (build it first: scripts/build.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# N pages: a top-half run (Yes to the sheet, No to the introduction and to
# printing the half page), then a bottom-half run; another run after each
# but the last.
script_of() {
  local pages=$1 page
  for ((page = 1; page <= pages; ++page)); do
    printf '\n\n\n\n\n\n\ny\nn\nn\ny\n\n\n\n\n\n\n\ny\nn\n'
    if ((page < pages)); then printf 'y\n'; else printf 'n\n'; fi
  done
}

# The least seconds of `runs` runs of a command (other work on the machine
# only ever adds time); the command starts from no output file each time.
runs=${ARMORPEN_BENCH_RUNS:-3}
least_seconds() {
  local output=$1 best="" run start seconds
  shift
  for ((run = 0; run < runs; ++run)); do
    rm -f "$output"
    start=$EPOCHREALTIME
    "$@" >/dev/null
    seconds=$(awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.3f", end - start }')
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  printf '%s' "$best"
}

# Runs armorpen over the session with the printer file; gives the seconds.
printing_to() { ARMORPEN_PRINTER=$1 "$armorpen" <"$work/session.txt"; }
seconds_printing_to() { least_seconds "$1" printing_to "$1"; }

# cairo drawing the pages of a text printer file as one PDF document.
seconds_drawing_one_document() { least_seconds "$2" "$one_document" "$1" "$2"; }

# what, seconds, pages, and the file whose size per page is shown.
row() {
  local bytes
  bytes=$(stat -c %s "$4")
  awk -v what="$1" -v s="$2" -v pages="$3" -v bytes="$bytes" \
    'BEGIN { printf "%-32s %8.2f %12.2f %12.2f\n", what, s, s * 1000 / pages, bytes / 1024 / pages }'
}

printf '%-32s %8s %12s %12s\n' "printer" "seconds" "ms per page" "KB per page"
counts=(50 100 200 400)
text_pages=200
if [[ ${ARMORPEN_BENCH_TINY:-} == 1 ]]; then
  counts=(2)
  text_pages=2
  runs=1
fi
for pages in "${counts[@]}"; do
  script_of "$pages" >"$work/session.txt"
  row "PDF file, $pages pages" "$(seconds_printing_to "$work/pages.pdf")" "$pages" "$work/pages.pdf"
  rm -f "$work/pages.txt"
  printing_to "$work/pages.txt" >/dev/null
  row "cairo one document, $pages pages" "$(seconds_drawing_one_document "$work/pages.txt" "$work/one.pdf")" \
    "$pages" "$work/one.pdf"
done
script_of "$text_pages" >"$work/session.txt"
row "text file, $text_pages pages" "$(seconds_printing_to "$work/pages.txt")" "$text_pages" "$work/pages.txt"
