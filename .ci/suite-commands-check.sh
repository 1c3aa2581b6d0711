#!/usr/bin/env bash
# The README's "Test suites" table and .ci/run agree: every command the
# table lists exists and is executable, .ci/run runs each of them as a suite
# (run_suite), and every suite .ci/run runs is in the table.
# Usage: .ci/suite-commands-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "suite-commands-check: $*" >&2
  exit 1
}

# The program of each command in the table: the first word of the last
# backticked text of a row, after any VARIABLE=value words.
listed=$(awk '
  /^## / { inside = ($0 == "## Test suites") ; next }
  inside && /^\|/ && !/^\|[- |]*\|$/ {
    n = split($0, cells, "|")
    cell = cells[n - 1]
    if (match(cell, /`[^`]+`/) == 0) next
    text = substr(cell, RSTART + 1, RLENGTH - 2)
    split(text, words, " ")
    for (i = 1; words[i] ~ /^[A-Z_]+=/; ++i) {}
    print words[i]
  }' README.md | sort -u)
[[ -n $listed ]] || fail "README.md lists no suite commands under \"## Test suites\""

# The program of each run_suite line of .ci/run, after env and its
# assignments.
run=$(awk '
  /^run_suite / { collecting = 1; text = "" }
  collecting { line = $0; sub(/\\$/, "", line); text = text " " line }
  collecting && !/\\$/ {
    collecting = 0
    # The closing line comes first, in single quotes.
    sub(/^ *run_suite +\047[^\047]*\047 */, "", text)
    gsub(/"[^"]*"/, "\"\"", text)
    n = split(text, words, " ")
    for (i = 1; i <= n && (words[i] == "env" || words[i] ~ /^[A-Z_]+=/); ++i) {}
    print words[i]
  }' .ci/run | sort -u)

for command in $listed; do
  [[ -f $command && -x $command ]] || fail "README.md lists $command, which is not an executable file"
  grep -qxF "$command" <<<"$run" || fail "README.md lists $command, which .ci/run does not run as a suite"
done
for command in $run; do
  grep -qxF "$command" <<<"$listed" || fail ".ci/run runs $command, which README.md does not list"
done
echo "suite-commands-check: $(wc -w <<<"$listed") suite commands listed and run"
