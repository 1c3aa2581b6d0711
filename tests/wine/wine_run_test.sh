#!/usr/bin/env bash
# How cmake/wine-run.sh tells wine's own ends from the program's, with a
# stand-in for wine that ends as told: a program that wrote nothing has not
# begun and is run once more; one that wrote something, or ended well, is
# run once; every end of wine's is said on standard error.
# Usage: wine_run_test.sh WINE_RUN_SH
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/wine" <<'WINE'
#!/usr/bin/env bash
# Ends as $ENDS says, one word per run: ok (writes a line, status 0),
# silent (writes nothing, status 3), wrote (writes a line, status 1),
# killed (writes nothing, killed by SIGKILL).
runs=$(cat "$COUNT" 2>/dev/null || echo 0)
echo $((runs + 1)) >"$COUNT"
read -r -a ends <<<"$ENDS"
case ${ends[runs]:-ok} in
  ok) echo "ran $*" ;;
  silent) exit 3 ;;
  wrote) echo "[ RUN      ] Some.Test"; exit 1 ;;
  killed) kill -9 $$ ;;
esac
WINE
chmod +x "$work/wine"

failures=0
# ENDS, then the status, runs, standard output and the count of wine-run's
# lines on standard error that are expected.
while IFS='|' read -r ends status runs out said; do
  rm -f "$work/count"
  actual_status=0
  ENDS=$ends COUNT=$work/count bash "$wine_run" "$work/prefix" "$work/wine" test.exe --list \
    >"$work/out" 2>"$work/err" || actual_status=$?
  actual="$actual_status|$(cat "$work/count")|$(tr '\n' '/' <"$work/out")|$(grep -c '^wine-run: ' "$work/err" || true)"
  if [[ $actual != "$status|$runs|$out|$said" ]]; then
    echo "wine-run test: with wine ending '$ends': got $actual, expected $status|$runs|$out|$said" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
ok|0|1|ran test.exe --list/|0
silent ok|0|2|ran test.exe --list/|1
killed ok|0|2|ran test.exe --list/|1
silent silent|3|2||2
silent wrote|1|2|[ RUN      ] Some.Test/|1
wrote|1|1|[ RUN      ] Some.Test/|0
CASES
if ((failures > 0)); then exit 1; fi
grep -q 'it wrote nothing, so it is run once more' <(ENDS="silent ok" COUNT=$work/count2 bash "$wine_run" \
  "$work/prefix" "$work/wine" test.exe 2>&1 >/dev/null) || { echo "wine-run test: the first end is not said" >&2; exit 1; }
echo "wine-run test: passed"
