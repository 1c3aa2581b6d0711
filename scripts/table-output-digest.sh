#!/usr/bin/env bash
# SHA-256 digests of armorpen-table's output over large, varied sweeps (all
# penetration modes, obliquities 0 to 80, thin to over-thick plates, small to
# large diameters, rejected rows, both unit systems, every format, --solve).
# Two builds print the same digests exactly when they write the same bytes:
# run it with a binary built from main and with the changed one and compare.
#
# Usage: scripts/table-output-digest.sh [PROGRAM]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/table/armorpen-table}

# NAME then the options of each sweep.
sweeps=(
  "imperial-mixed|--diameter 0.5,1.1,3,8,14,18 --weight 0.7,15,120,2700 --thickness 0.1:20:0.7 --obliquity 0:80:2.5 --velocity 500:3500:37.5 --elongation 10,18,25"
  "imperial-fine|--diameter 6 --weight 105 --thickness 0.5:9:0.25 --quality 0.9,1,1.15 --obliquity 0:80:0.4 --velocity 700:3300:20"
  "metric-mixed|--units metric --diameter 20,76.2,150,380 --weight 1,7,50,900 --thickness 5:400:25 --obliquity 0:80:0.7 --velocity 200:1000:9 --quality 0.8,1.1 --elongation 12,30"
  "bench-sweep|--obliquity 0:79.9:0.1 --velocity 1000:2249.9:0.1"
  "tsv-crlf|--format tsv --diameter 2,4 --thickness 0.3:7:0.9 --obliquity 0:80:1.3 --velocity 900:3100:11"
  "csv-crlf|--crlf --diameter 2,4 --thickness 0.3:7:0.9 --obliquity 0:80:1.3 --velocity 900:3100:11"
  "jsonl-metric|--json --units metric --diameter 40,203 --weight 2,110 --thickness 3:300:17 --obliquity 0:80:1.1 --velocity 300:1050:15"
  "one-job|--jobs 1 --diameter 6 --weight 105 --thickness 0.5:9:0.25 --quality 0.9,1,1.15 --obliquity 0:80:0.4 --velocity 700:3300:20"
  "case-list|--cases $root/docs/guns.csv --obliquity 0:80:0.5 --thickness 0.5:12:0.05"
  "solve-thickness|--solve thickness --diameter 1,3,8 --weight 1,15,250 --obliquity 0:80:5 --velocity 800:3000:100"
  "solve-obliquity|--solve obliquity --units metric --diameter 25,76,203 --thickness 10:250:30 --velocity 300:1000:50"
)
for entry in "${sweeps[@]}"; do
  name=${entry%%|*}
  read -r -a options <<<"${entry#*|}"
  digest=$("$program" "${options[@]}" --max-rows 1000000000 2>/dev/null | sha256sum | cut -c1-16)
  rows=$("$program" "${options[@]}" --max-rows 1000000000 2>/dev/null | wc -l)
  printf '%-16s %9d lines  %s\n' "$name" "$rows" "$digest"
done
