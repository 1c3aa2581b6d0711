#!/usr/bin/env bash
# The Windows programs, cross-built with mingw-w64 and run under wine:
#  1. configure build-windows with cmake/mingw-w64-x86_64.cmake (warnings as
#     errors) and build it;
#  2. run the unit tests with ctest, each test program under wine (through
#     cmake/wine-run.sh, whose handling of wine's own ends is tested first);
#  3. run each golden session script and the fuzzer's seed scripts through
#     armorpen.exe and the Linux armorpen, piped, and compare the
#     transcripts, printer files and exit statuses byte for byte;
#  4. print with ARMORPEN_PRINTER unset (wine here has no printer, so each
#     page must be reported once, in one console line, and the transcript
#     be Linux's otherwise), and to a .pdf file (which this build cannot
#     draw, and says so once a page);
#  5. drive a whole session of armorpen.exe at wine's console in a terminal
#     (tests/wine/console_session_test.sh);
#  6. run armorpen-table.exe and the Linux armorpen-table with the same
#     arguments and compare standard output, standard error and exit status
#     byte for byte (tables by range too: the trajectories must agree to
#     the last bit);
#  7. build the ZIP with CPack, check what it holds, and run the programs
#     unpacked from it.
# Usage: .ci/windows-check.sh LINUX_BUILD_DIR (a built Linux tree, for the
# programs to compare with; default build). Runnable again and again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
build_dir=$root/build-windows
work=$build_dir/check
jobs=${ARMORPEN_BUILD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

fail() {
  echo "windows-check: $*" >&2
  exit 1
}
# A command that fails on its own says where.
trap 'echo "windows-check: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR

scripts/ensure-deps.sh windows
# The Linux programs to compare with, built when missing (scripts/build.sh
# installs what they need).
if [[ ! -x $linux_build/app/armorpen || ! -x $linux_build/table/armorpen-table ]]; then
  BUILD_DIR=$linux_build scripts/build.sh armorpen armorpen-table
fi

# wine in a prefix of its own, quietly. Its first start makes the prefix
# (wineboot); done here once, so parallel tests do not race to make it.
export WINEDEBUG=-all
export WINEPREFIX=$build_dir/wineprefix
mkdir -p "$build_dir"
wine_started=$SECONDS
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the wine prefix $WINEPREFIX"
echo "wine prefix ready in $((SECONDS - wine_started)) s"
# The prefix's wineserver is this script's own: end it when done. (It is
# not kept running with -p: the desktop process that the first drawing test
# starts would then live on, holding that test's output pipe open.)
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# The first wine program starts wine's own services (services.exe,
# winedevice.exe, ...), which then live as long as the server, holding
# that program's standard output and error open. Started here with none,
# so that no test's output pipe stays open after its test ends (ctest and
# the listing of tests would wait for it until their time-outs).
wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "wine cannot start its services in $WINEPREFIX"

echo "-- cross build"
cmake -S "$root" -B "$build_dir" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DARMORPEN_WERROR=ON -DARMORPEN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs"

echo "-- unit tests under wine"
# Each test program runs through cmake/wine-run.sh, which runs once more
# one that wine ended before it wrote anything: first, that it does so.
bash "$root/tests/wine/wine_run_test.sh" "$root/cmake/wine-run.sh"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

rm -rf "$work"
mkdir -p "$work"

# A path as the Windows programs see it.
windows_path() { winepath -w "$1" 2>/dev/null; }

# Runs a program with arguments; its outputs land in $work/NAME.{out,err,status}.
run_captured() {
  local name=$1
  shift
  local status=0
  "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null || status=$?
  echo "$status" >"$work/$name.status"
}

# Two files with the same bytes, or both missing.
same_files() {
  local what=$1 linux=$2 windows=$3
  [[ ! -e $linux && ! -e $windows ]] && return 0
  if ! cmp -s "$linux" "$windows"; then
    echo "windows-check: $what differs from Linux:" >&2
    diff <(od -c "$linux") <(od -c "$windows") | head -20 >&2 || true
    exit 1
  fi
}

echo "-- piped sessions of armorpen.exe against Linux's armorpen"
sessions=0
# The golden sessions, and the fuzzer's seed scripts for odd entries and keys.
for script in "$root"/tests/dialogue/sessions/*.script "$root"/tests/fuzz/corpus/*.script; do
  name=$(basename "$(dirname "$script")")-$(basename "$script" .script)
  for side in linux windows; do
    if [[ $side == linux ]]; then
      program=("$linux_build/app/armorpen")
      printer=$work/$name-linux.printer
    else
      program=(wine "$build_dir/app/armorpen.exe")
      printer=$(windows_path "$work/$name-windows.printer")
    fi
    status=0
    ARMORPEN_PRINTER=$printer "${program[@]}" <"$script" >"$work/$name-$side.console" 2>"$work/$name-$side.err" ||
      status=$?
    echo "$status" >"$work/$name-$side.status"
  done
  for part in console err printer status; do
    same_files "session $name ($part)" "$work/$name-linux.$part" "$work/$name-windows.$part"
  done
  sessions=$((sessions + 1))
done
echo "$sessions sessions byte for byte the same"

echo "-- a closed standard input: the end of input, as on Linux"
for side in linux windows; do
  if [[ $side == linux ]]; then
    program=("$linux_build/app/armorpen")
  else
    program=(wine "$build_dir/app/armorpen.exe")
  fi
  status=0
  "${program[@]}" <&- >"$work/closed-input-$side.console" 2>"$work/closed-input-$side.err" || status=$?
  echo "$status" >"$work/closed-input-$side.status"
done
for part in console err status; do
  same_files "closed standard input ($part)" "$work/closed-input-linux.$part" "$work/closed-input-windows.$part"
done
[[ $(cat "$work/closed-input-windows.status") == 1 ]] || fail "a closed standard input did not end with status 1"

echo "-- printer faults: one console line a page"
script=$root/tests/dialogue/sessions/page-halves.script
pages=$(tr -cd '\f' <"$work/sessions-page-halves-linux.printer" | wc -c)
((pages > 0)) || fail "the page-halves session printed no page"
check_fault_lines() {
  local what=$1 message=$2 transcript=$3
  local count
  count=$(grep -cxF -- "$message" "$transcript" || true)
  ((count == pages)) || fail "$what: $count lines \"$message\" for $pages pages"
  grep -vxF -- "$message" "$transcript" >"$transcript.rest" || true
  same_files "$what (transcript without the fault lines)" "$work/sessions-page-halves-linux.console" "$transcript.rest"
}
# A session whose pages all failed ends with status 4, not with success.
expect_printer_fault_status() {
  local what=$1 status=$2
  ((status == 4)) || fail "$what: the session ended with status $status, not 4 (a printer fault)"
}
status=0
env -u ARMORPEN_PRINTER wine "$build_dir/app/armorpen.exe" <"$script" >"$work/default-printer.console" || status=$?
expect_printer_fault_status "default printer" "$status"
check_fault_lines "default printer" "Printer error: no default printer is set in Windows" \
  "$work/default-printer.console"
status=0
ARMORPEN_PRINTER='C:\pages.pdf' wine "$build_dir/app/armorpen.exe" <"$script" >"$work/pdf-printer.console" || status=$?
expect_printer_fault_status "PDF printer file" "$status"
check_fault_lines "PDF printer file" "Printer error: PDF files need cairo, not available in this cross build" \
  "$work/pdf-printer.console"
echo "each of $pages pages reported once"

echo "-- a session at wine's console, typed in a terminal"
bash "$root/tests/wine/console_session_test.sh" "$build_dir/app/armorpen.exe" "$work"

echo "-- armorpen-table.exe against Linux's armorpen-table"
table_cases=(
  ""
  "--obliquity 0:80:5 --velocity 500:3500:250"
  "--thickness 0.5:6:0.5 --diameter 3,6 --json"
  "--solve thickness --obliquity 0:60:15 --no-header"
  "--solve obliquity --thickness 1:3:1"
  "--obliquity 0:90:30"
  "--velocity 1:3500:1 --obliquity 0:80:10 --jobs 4"
  "--units metric --thickness 10:150:10 --diameter 76.2,152.4 --format tsv"
  "--crlf --obliquity 0:80:20 --elongation 10:30:5"
  "--max-rows 3 --velocity 1:3500:1"
  "--bogus"
  "--version"
  "--range 0:12000:50 --muzzle-velocity 2600 --drag G2 --form-factor 0.7 --thickness 4"
  "--range 0:9000:25 --muzzle-velocity 1250 --drag G2 --form-factor 0.7 --solve thickness"
  "--range 0:30000:200 --muzzle-velocity 1200:3000:300 --drag G2 --form-factor 1 --diameter 3,8,14 --weight 15,250,1500 --thickness 4 --inclination 20"
)
index=0
for args in "${table_cases[@]}"; do
  index=$((index + 1))
  # shellcheck disable=SC2086
  run_captured "table-$index-linux" "$linux_build/table/armorpen-table" $args
  # shellcheck disable=SC2086
  run_captured "table-$index-windows" wine "$build_dir/table/armorpen-table.exe" $args
  for part in out err status; do
    same_files "armorpen-table $args ($part)" \
      "$work/table-$index-linux.$part" "$work/table-$index-windows.$part"
  done
done
echo "${#table_cases[@]} tables byte for byte the same"
echo "-- the ZIP"
if ! (cd "$build_dir" && cpack -G ZIP >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the ZIP"
fi
version=$(sed -n 's/^project(armorpen VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=$build_dir/armorpen-$version-windows-x86_64.zip
[[ -f $zip ]] || fail "no $zip"
expected="armorpen.exe armorpen-table.exe README.md"
[[ -f $root/LICENSE ]] && expected="$expected LICENSE"
unpacked=$work/unpacked
rm -rf "$unpacked"
python3 - "$zip" "$unpacked" "armorpen-$version-windows-x86_64" $expected <<'PYTHON'
import sys, zipfile
archive, target, folder, *expected = sys.argv[1:]
with zipfile.ZipFile(archive) as z:
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    want = sorted(folder + "/" + n for n in expected)
    if names != want:
        sys.exit(f"windows-check: the ZIP holds {names}, not {want}")
    z.extractall(target)
PYTHON
folder=$unpacked/armorpen-$version-windows-x86_64
cmp -s "$folder/README.md" "$root/README.md" || fail "the ZIP's README is not the README"
# The unpacked programs on their own: the same session and table as Linux.
ARMORPEN_PRINTER=$(windows_path "$work/unpacked.printer") wine "$folder/armorpen.exe" \
  <"$root/tests/dialogue/sessions/rejected-entries.script" >"$work/unpacked.console" 2>/dev/null || true
same_files "a session of the unpacked armorpen.exe" "$work/sessions-rejected-entries-linux.console" "$work/unpacked.console"
same_files "the printer file of the unpacked armorpen.exe" "$work/sessions-rejected-entries-linux.printer" \
  "$work/unpacked.printer"
wine "$folder/armorpen-table.exe" --obliquity 0:80:5 --velocity 500:3500:250 >"$work/unpacked.table"
same_files "a table of the unpacked armorpen-table.exe" "$work/table-2-linux.out" "$work/unpacked.table"
# Only Windows' own DLLs: the runtimes are linked in.
for program in "$folder"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  for dll in $dlls; do
    case $dll in
      kernel32.dll | msvcrt.dll | gdi32.dll | winspool.drv | user32.dll | advapi32.dll) ;;
      *) fail "$(basename "$program") needs $dll, which a clean Windows lacks" ;;
    esac
  done
done
echo "$(basename "$zip"): $expected"

echo "windows-check: all checks passed"
