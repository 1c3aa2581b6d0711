#!/usr/bin/env bash
# PDF printing time against the number of pages: a piped session of
# armorpen that prints N full pages (two result sheets each) into a PDF
# printer file, timed as a whole process for N = 50, 100, 200 and 400, with
# the file's size per page; next to it, cairo drawing the same N pages as
# one document in a single call (build/bench/pdf_document_bench, the pages
# taken from the same session printed to a text file), also as a whole
# process; and the 200 pages into a text printer file. The time per page
# should stay the same as N grows (each page is added to the file as an
# update, not by writing the file anew).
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

# Runs armorpen over the session with the printer file; gives the seconds.
seconds_printing_to() {
  local start=$EPOCHREALTIME
  ARMORPEN_PRINTER=$1 "$armorpen" <"$work/session.txt" >/dev/null
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.3f", end - start }'
}

# cairo drawing the pages of a text printer file as one PDF document.
seconds_drawing_one_document() {
  local start=$EPOCHREALTIME
  "$one_document" "$1" "$2" >/dev/null
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.3f", end - start }'
}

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
fi
for pages in "${counts[@]}"; do
  script_of "$pages" >"$work/session.txt"
  rm -f "$work"/pages*.pdf "$work"/pages.txt
  row "PDF file, $pages pages" "$(seconds_printing_to "$work/pages.pdf")" "$pages" "$work/pages.pdf"
  seconds_printing_to "$work/pages.txt" >/dev/null
  row "cairo one document, $pages pages" "$(seconds_drawing_one_document "$work/pages.txt" "$work/one.pdf")" \
    "$pages" "$work/one.pdf"
done
script_of "$text_pages" >"$work/session.txt"
rm -f "$work"/pages.txt
row "text file, $text_pages pages" "$(seconds_printing_to "$work/pages.txt")" "$text_pages" "$work/pages.txt"
