#!/usr/bin/env bash
# The installed library, program, manual page and Debian package, checked as
# a user meets them:
#  1. build in Release (build-install) and install into a temporary prefix;
#  2. build a consumer program outside the tree against that prefix, once
#     with find_package and once with pkg-config, and check that it prints
#     the same Navy Ballistic Limit, energy limit and remaining velocity as a
#     piped session of the installed armorpen, for three input sets;
#  3. lint the manual page;
#  3. import the installed Python module with Debian's python3 and compare
#     it with the installed armorpen-table;
#  4. build the three Debian packages with CPack (armorpen: the programs and
#     their manual pages; libarmorpen-dev: the static library under the
#     multiarch folder, the header, the CMake and pkg-config files;
#     python3-armorpen: the Python module), inspect and lint them (lintian,
#     when present), install them with apt-get, run the installed programs,
#     consumers and Python module against them, and remove them;
#  5. install the three packages into a clean Debian system of their own
#     (mmdebstrap) and draw a chart, print a PDF and import the Python
#     module there, then remove and purge them.
# Runs from the repository root; an argument (a configured build folder) is
# accepted and not needed. Runnable again and again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=$root/build-install
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "library-check: $*" >&2
  exit 1
}

# Whether a line of standard input matches (grep's options and pattern). It
# reads its input to the end: grep -q stops at the first match, and the
# writer's SIGPIPE would then fail the pipeline under pipefail, at random.
contains() {
  grep "$@" >/dev/null
}

# Other programs may hold the package manager's lock for a while (a fresh
# machine's own updates at boot): apt waits for it, for ten minutes at most.
apt_get() {
  if fuser /var/lib/dpkg/lock-frontend >/dev/null 2>&1; then
    echo "library-check: waiting for another program's apt or dpkg to finish" >&2
  fi
  apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# --- Tools ------------------------------------------------------------------
# The build's own packages (compiler, CLI11, cairo, ...).
scripts/ensure-deps.sh core numbers pdf table python
# CPack's Debian generator needs dpkg-shlibdeps (dpkg-dev) and file; the
# manual page is checked with groff, mandoc and man; mmdebstrap makes the
# clean system. lintian is wanted but not required.
need=(cmake g++ make pkg-config dpkg-dev file groff-base man-db mandoc mmdebstrap)
missing=()
for package in "${need[@]}" lintian; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | contains "ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    apt_get update -qq || true
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      apt_get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  else
    echo "library-check: missing packages ${missing[*]} (not root, not installing)" >&2
  fi
fi

work=$(mktemp -d)
package_installed=0
cleanup() {
  if ((package_installed)); then
    apt_get remove -y -qq armorpen libarmorpen-dev python3-armorpen >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- Build and install into a temporary prefix -------------------------------
# With the compiler and linker flags a Debian package build uses, all
# hardening included.
echo "-- build (Release) in $build_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DARMORPEN_BUILD_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 \
  -DARMORPEN_WERROR=ON -DARMORPEN_BUILD_TESTS=OFF -DARMORPEN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "${ARMORPEN_BUILD_JOBS:-$(nproc)}" >/dev/null

stage=$work/stage
echo "-- install into $stage"
cmake --install "$build_dir" --prefix "$stage" >/dev/null

pc_file=$(find "$stage" -name armorpen.pc -print -quit)
config_file=$(find "$stage" -name armorpenConfig.cmake -print -quit)
library=$(find "$stage" -name libarmorpen_model.a -print -quit)
for path in "$stage/bin/armorpen" "$stage/bin/armorpen-table" \
  "$stage/include/armorpen/armorpen.h" "$stage/include/armorpen/trajectory.h" "$stage/share/man/man1/armorpen.1.gz" \
  "$stage/share/man/man1/armorpen-table.1.gz" "$pc_file" "$config_file" "$library"; do
  [[ -n $path && -e $path ]] || fail "not installed: ${path:-a file}"
done

# The public headers stand alone: each compiles with nothing but itself and
# includes only standard headers and the library's own installed ones.
for header in armorpen.h trajectory.h; do
  echo "#include <armorpen/$header>" |
    g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$stage/include" -x c++ - ||
    fail "the installed header $header does not compile on its own"
  # Standard headers, and the other installed headers of the library.
  while read -r included; do
    case $included in
      '<armorpen/'*'.h>')
        included=${included#<}
        [[ -f $stage/include/${included%>} ]] ||
          fail "the installed header $header includes $included, which is not installed" ;;
      *) [[ $included =~ ^\<[a-z_]+\>$ ]] ||
          fail "the installed header $header includes more than standard headers: $included" ;;
    esac
  done < <(sed -nE 's/^ *# *include +//p' "$stage/include/armorpen/$header")
done

# --- The Python module, installed where Debian's python3 looks --------------
# Debian's own interpreter: the first python3 on the PATH may be another.
python=/usr/bin/python3
python_dir=$stage/lib/python3/dist-packages/armorpen
for file in __init__.py __init__.pyi py.typed; do
  [[ -f $python_dir/$file ]] || fail "not installed: $python_dir/$file"
done
compgen -G "$python_dir/_armorpen.cpython-*.so" >/dev/null || fail "no extension in $python_dir"

# check_python WHERE TABLE [PYTHONPATH]: the module imports from outside the
# source tree and gives the figures of the table program TABLE.
check_python() {
  local where=$1 table=$2 nbl expected
  nbl=$(cd / && PYTHONPATH=${3:-} "$python" -c \
    'import armorpen; print(armorpen.format_figure(armorpen.evaluate(obliquity=30).nbl))') ||
    fail "$where: the Python module does not import"
  expected=$("$table" --obliquity 30 --no-header | cut -d, -f9)
  [[ $nbl == "$expected" ]] || fail "$where: the Python module gives NBL $nbl, armorpen-table $expected"
  (cd / && PYTHONPATH=${3:-} "$python" - "$table") <<'PYTHON' || fail "$where: tables differ"
import csv, io, subprocess, sys
import armorpen
args = ["--obliquity", "0,30,60", "--velocity", "1000,1500,2000", "--thickness", "1,3"]
text = subprocess.run([sys.argv[1], *args], capture_output=True, text=True, check=True).stdout
header, *records = list(csv.reader(io.StringIO(text)))
frame = armorpen.table(thickness=[1, 3], obliquity=[0, 30, 60], velocity=[1000, 1500, 2000],
                       cross=True)
assert list(frame.columns) == header, (list(frame.columns), header)
for record, (_, row) in zip(records, frame.iterrows()):
    for name, field in zip(header, record):
        if name in ("mode", "rejected", "complete") or field in ("", "nan"):
            continue
        assert float(field) == row[name], (name, field, row[name])
PYTHON
  echo "   $where: import armorpen gives the table's figures (NBL $nbl at 30 degrees)"
}
echo "-- Python module in the staged tree"
check_python "staged tree" "$stage/bin/armorpen-table" "$stage/lib/python3/dist-packages"

# --- Consumers built against the installed tree ------------------------------
# The example is copied out of the repository, so only the installed tree
# can satisfy it.
cp -r "$root/packaging/consumer-example" "$work/consumer"

echo "-- consumer with find_package"
# An older C++ standard by default: the package's target must raise it to
# what the header needs.
cmake -S "$work/consumer" -B "$work/consumer-cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_STANDARD=14 -DCMAKE_PREFIX_PATH="$stage" >/dev/null
cmake --build "$work/consumer-cmake" >/dev/null
consumer_cmake=$work/consumer-cmake/armorpen_consumer

echo "-- consumer with pkg-config"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc_file")
pkg-config --exists --print-errors armorpen
[[ $(pkg-config --modversion armorpen) == "$(sed -n 's/^Version: //p' "$pc_file")" ]]
consumer_pc=$work/consumer-pc
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -Werror "$work/consumer/main.cpp" \
  $(pkg-config --cflags armorpen) -o "$consumer_pc" $(pkg-config --libs armorpen)

# One line's figure, by its label as both the screen and the consumer write
# it; empty when the line is absent.
figure() { # label text
  sed -n "s/^$1 = *\([^ ]*\) f.*/\1/p" <<<"$2" | head -n 1
}

# compare NAME PROGRAM SCRIPT MODE D W T Q OB VS PE
# Runs PROGRAM as a piped session with SCRIPT as its input and each given
# consumer with the seven inputs, and compares the three figures.
compare() {
  local name=$1 program=$2 script=$3 mode=$4
  shift 4
  local session status=0
  session=$(printf '%b' "$script" | ARMORPEN_PRINTER="$work/printer.txt" "$program") ||
    status=$?
  [[ $status -eq 0 ]] || fail "$name: the session ended with status $status"

  local nbl energy vr
  nbl=$(figure 'Navy Ballistic Limit' "$session")
  [[ -n $nbl ]] || fail "$name: no limit line in the session"
  energy=$(figure 'ENERGY NBL' "$session")
  if [[ -z $energy ]]; then
    # Without its own line the energy limit is the limit itself.
    grep -q 'ENERGY NBL = TRUE NBL' <<<"$session" || fail "$name: no energy limit in the session"
    energy=$nbl
  fi
  vr=$(figure 'Remaining Velocity (VR)' "$session")
  local complete=yes
  if [[ -z $vr ]]; then
    grep -q 'No complete penetration' <<<"$session" || fail "$name: no remaining velocity"
    vr=0
    complete=no
  fi

  local consumer out
  for consumer in "${consumers[@]}"; do
    out=$("$consumer" "$@") || fail "$name: $consumer failed"
    [[ $(figure 'Navy Ballistic Limit' "$out") == "$nbl" &&
      $(figure 'ENERGY NBL' "$out") == "$energy" &&
      $(figure 'Remaining Velocity (VR)' "$out") == "$vr" &&
      $out == *"Complete penetration: $complete"* &&
      $out == *"Penetration mode: $mode"* ]] ||
      fail "$name: $consumer differs from the session (NBL $nbl, energy NBL $energy," \
        "VR $vr, complete $complete, mode $mode):"$'\n'"$out"
  done
  echo "   $name: NBL $nbl, energy NBL $energy, VR $vr (mode $mode) -- same in ${#consumers[@]} consumers"
}

# The three sets: the initial values (nose first at low obliquity), a thin
# plate at 75 degrees below the nose-first limit (base first) and the same
# above it (nose first by velocity). Each session answers No to both printer
# questions and to another run.
compare_all() { # program
  compare "nose-first, low obliquity" "$1" '\n\n\n\n\n\n\nn\nn\nn\n' 0 \
    3 15 3 1 0 1500 25
  compare "base first" "$1" '3\n15\n0.15\n1\n75\n720\n25\nn\nn\nn\n' 1 \
    3 15 0.15 1 75 720 25
  compare "nose-first by velocity" "$1" '3\n15\n0.15\n1\n75\n900\n25\nn\nn\nn\n' -2 \
    3 15 0.15 1 75 900 25
}

echo "-- installed program against the consumers"
consumers=("$consumer_cmake" "$consumer_pc")
compare_all "$stage/bin/armorpen"

# --- Manual page ----------------------------------------------------------------
echo "-- manual page"
for page in "$root/packaging/armorpen.1" "$root/table/armorpen-table.1"; do
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [[ -z $warnings ]] || fail "groff warns about $page:"$'\n'"$warnings"
  if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$page" || fail "mandoc warns about $page"
  fi
done
if command -v man >/dev/null; then
  for page in "$root/packaging/armorpen.1" "$stage/share/man/man1/armorpen.1.gz"; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $page:"$'\n'"$warnings"
  done
fi

# --- Debian packages -------------------------------------------------------------
echo "-- Debian packages"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^Version: //p' "$pc_file")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
program_deb=$build_dir/armorpen_${version}_${arch}.deb
dev_deb=$build_dir/libarmorpen-dev_${version}_${arch}.deb
python_deb=$build_dir/python3-armorpen_${version}_${arch}.deb
debs=("$program_deb" "$dev_deb" "$python_deb")
for deb in "${debs[@]}"; do
  [[ -f $deb ]] || fail "cpack made no $(basename "$deb"); it made: $(ls "$build_dir"/*.deb 2>/dev/null)"
done
[[ $(find "$build_dir" -maxdepth 1 -name '*.deb' | wc -l) -eq 3 ]] ||
  fail "cpack made other packages too: $(ls "$build_dir"/*.deb)"

# in_package DEB PATH...: every PATH (a fixed string) is in DEB.
in_package() {
  local deb=$1 contents path
  shift
  contents=$(dpkg-deb --contents "$deb")
  for path in "$@"; do
    grep -qF -- "$path" <<<"$contents" || fail "$(basename "$deb") lacks $path"
  done
  if grep -E '^[^ ]+ [^ ]+/[^ ]+' <<<"$contents" | grep -vE ' root/root ' >/dev/null; then
    fail "files in $(basename "$deb") not owned by root"
  fi
}
# not_in_package DEB PATTERN: no path of DEB matches the extended PATTERN.
not_in_package() {
  if dpkg-deb --contents "$1" | contains -E -- "$2"; then
    fail "$(basename "$1") holds files matching $2"
  fi
}

for deb in "${debs[@]}"; do
  dpkg-deb --info "$deb" |
    sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Suggests\|Section\|Maintainer\):/   \1:/p'
done
info=$(dpkg-deb --info "$program_deb")
for dependency in libc6 libstdc++6 libcairo2 libcups2 libpaper1 fonts-dejavu-core libplplot17 \
  plplot-driver-cairo libxlsxwriter4; do
  grep -q "^ Depends:.*\b$dependency\b" <<<"$info" || fail "armorpen does not depend on $dependency"
done
in_package "$program_deb" ./usr/bin/armorpen ./usr/bin/armorpen-table \
  ./usr/share/man/man1/armorpen.1.gz ./usr/share/man/man1/armorpen-table.1.gz \
  ./usr/share/doc/armorpen/copyright ./usr/share/doc/armorpen/changelog.gz \
  ./usr/share/doc/armorpen/model.md ./usr/share/doc/armorpen/python.md ./usr/share/doc/armorpen/guns.csv
not_in_package "$program_deb" '/include/|\.a$|pkgconfig|cmake'
in_package "$dev_deb" ./usr/include/armorpen/armorpen.h ./usr/include/armorpen/trajectory.h \
  "./usr/lib/$multiarch/libarmorpen_model.a" "./usr/lib/$multiarch/pkgconfig/armorpen.pc" \
  "./usr/lib/$multiarch/cmake/armorpen/armorpenConfig.cmake" \
  "./usr/lib/$multiarch/cmake/armorpen/armorpenTargets.cmake" \
  ./usr/share/doc/libarmorpen-dev/copyright ./usr/share/doc/libarmorpen-dev/changelog.gz
not_in_package "$dev_deb" '/bin/|/man/'
in_package "$python_deb" ./usr/lib/python3/dist-packages/armorpen/__init__.py \
  ./usr/lib/python3/dist-packages/armorpen/__init__.pyi \
  ./usr/lib/python3/dist-packages/armorpen/py.typed \
  "./usr/lib/python3/dist-packages/armorpen/_armorpen.cpython-" \
  ./usr/share/doc/python3-armorpen/copyright ./usr/share/doc/python3-armorpen/changelog.gz
not_in_package "$python_deb" '/bin/|/include/|\.a$|/man/'
# The manual pages name the documents where the package puts them.
for page in armorpen.1.gz armorpen-table.1.gz; do
  dpkg-deb --fsys-tarfile "$program_deb" | tar -xO "./usr/share/man/man1/$page" | gzip -dc |
    contains '/usr/share/doc/armorpen/model\.md' || fail "$page does not name /usr/share/doc/armorpen/model.md"
done
info=$(dpkg-deb --info "$python_deb")
for dependency in python3 python3-numpy libc6 'libstdc\+\+6'; do
  grep -qE "^ Depends:.*(^|[ ,])$dependency( |,|$)" <<<"$info" ||
    fail "python3-armorpen does not depend on $dependency"
done
dpkg-deb --field "$python_deb" Section | contains -x python || fail "python3-armorpen is not in python"
for deb in "${debs[@]}"; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./control | contains '^Maintainer: ' ||
    fail "$(basename "$deb") has no maintainer"
done
dpkg-deb --field "$dev_deb" Section | contains -x libdevel || fail "libarmorpen-dev is not in libdevel"
# The licence, in the copyright files and in the pkg-config and CMake metadata.
for deb in "${debs[@]}"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/doc/*/copyright' |
    contains '^License: Expat$' || fail "$(basename "$deb") does not name the MIT (Expat) licence"
done
grep -q '^License: MIT$' "$pc_file" || fail "armorpen.pc names no licence"
grep -q 'armorpen_LICENSE "MIT"' "$config_file" || fail "armorpenConfig.cmake names no licence"

if command -v lintian >/dev/null; then
  echo "-- lintian"
  # Warnings are reported; errors fail the check.
  for deb in "${debs[@]}"; do
    lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors in $deb"
    # The hardening tags are informational: looked for by name.
    if hardening=$(lintian --display-info --tag-display-limit 0 "$deb" 2>/dev/null | grep -E 'hardening-'); then
      fail "lintian finds the binaries of $(basename "$deb") not hardened:"$'\n'"$hardening"
    fi
  done
else
  echo "-- lintian not installed: skipped"
fi

echo "-- install the packages"
if [[ $(id -u) -ne 0 ]]; then
  echo "   not root: the packages are not installed"
  echo "== library check passed (without installing the packages)"
  exit 0
fi
package_installed=1
(cd "$build_dir" && apt_get install -y -qq "./$(basename "$program_deb")" \
  "./$(basename "$dev_deb")" "./$(basename "$python_deb")" >/dev/null)
[[ -x /usr/bin/armorpen ]] || fail "the package installed no /usr/bin/armorpen"
[[ -x /usr/bin/armorpen-table ]] || fail "the package installed no /usr/bin/armorpen-table"
[[ -f /usr/lib/$multiarch/libarmorpen_model.a ]] || fail "no library in /usr/lib/$multiarch"
/usr/bin/armorpen-table --version | contains "^armorpen-table $version\$" ||
  fail "the installed armorpen-table does not run"
warnings=$(MANWIDTH=80 man --warnings armorpen 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man armorpen warns:"$'\n'"$warnings"
man -w armorpen | contains '^/usr/share/man/man1/armorpen.1.gz$' || fail "man does not find armorpen(1)"

echo "-- consumers against the installed package"
rm -rf "$work/consumer-system" "$work/consumer-system-pc"
cmake -S "$work/consumer" -B "$work/consumer-system" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer-system" >/dev/null
unset PKG_CONFIG_PATH
# shellcheck disable=SC2046
g++ -std=c++17 -O2 "$work/consumer/main.cpp" $(pkg-config --cflags armorpen) \
  -o "$work/consumer-system-pc" $(pkg-config --libs armorpen)
consumers=("$work/consumer-system/armorpen_consumer" "$work/consumer-system-pc")
compare_all /usr/bin/armorpen

echo "-- the Python module from the installed package"
check_python "installed package" /usr/bin/armorpen-table

apt_get remove -y -qq armorpen libarmorpen-dev python3-armorpen >/dev/null
package_installed=0
if (cd / && "$python" -c 'import armorpen' 2>/dev/null); then
  fail "apt-get remove left the Python module importable"
fi
[[ ! -e /usr/bin/armorpen ]] || fail "apt-get remove left /usr/bin/armorpen"
[[ ! -e /usr/include/armorpen/armorpen.h ]] || fail "apt-get remove left the header"

# --- The packages on a clean Debian system -------------------------------------
# A minimal system of this machine's Debian release, made by mmdebstrap from
# the mirror apt uses here, gets the three packages as a user installs them
# (apt-get install ./*.deb, without recommended packages, so that the
# dependencies alone must carry it). There, with no terminal and input that
# a library's prompt would read, it draws a chart in each format, prints
# sheets to a PDF file, imports the Python module, and finds the documents
# the manual pages name; then the packages are removed and purged, and
# nothing of them may be left. mmdebstrap sets the system up in a folder of
# its own and leaves nothing behind (null format).
echo "-- the packages on a clean Debian system"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $suite ]] || fail "no release name in /etc/os-release"
# The first Debian mirror of apt's sources (deb822 URIs: or a one-line deb).
mirror=$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } |
  sed -n -e 's/^URIs: *\([^ ]*\).*/\1/p' -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\).*/\2/p' |
  { grep -v -- '-security' || true; } | head -n 1)
[[ -n $mirror ]] || fail "no Debian mirror in apt's sources"
clean=$work/clean-system
mkdir -p "$clean"
cp "${debs[@]}" "$clean/"
cat >"$clean/check.sh" <<'CLEAN'
set -eu
export DEBIAN_FRONTEND=noninteractive
cd /tmp/armorpen
fail() { echo "clean system: $*" >&2; exit 1; }
apt-get install -y -qq --no-install-recommends ./armorpen_*.deb ./libarmorpen-dev_*.deb \
  ./python3-armorpen_*.deb >/dev/null || fail "apt-get install failed"
for format in png svg pdf; do
  yes 1 | head -n 1000 | armorpen-table --solve thickness --velocity 500:3500:50 \
    --obliquity 0,30,60 --plot "chart.$format" 2>err || fail "no $format chart: $(cat err)"
  [ ! -s err ] || fail "the $format chart wrote: $(cat err)"
done
head -c 8 chart.png | od -An -c | grep -q 'P   N   G' || fail "chart.png is no PNG"
grep -q '</svg>' chart.svg || fail "chart.svg is not complete"
grep -q '<text' chart.svg || fail "chart.svg holds no text"
tail -c 32 chart.pdf | grep -q '%%EOF' || fail "chart.pdf is not complete"
printf '\n\n\n\n\n\n\ny\ny\nn\nn\n' | ARMORPEN_PRINTER=/tmp/armorpen/sheets.pdf armorpen >session ||
  fail "the session ended with status $?"
head -c 5 sheets.pdf | grep -q '%PDF-' || fail "no PDF was printed: $(tail -n 5 session)"
tail -c 32 sheets.pdf | grep -q '%%EOF' || fail "the printed PDF is not complete"
python3 -c 'import armorpen; print(armorpen.format_figure(armorpen.evaluate(obliquity=30).nbl))' >nbl ||
  fail "the Python module does not import"
[ "$(cat nbl)" = "$(armorpen-table --obliquity 30 --no-header | cut -d, -f9)" ] ||
  fail "the Python module and armorpen-table differ"
for doc in model.md python.md guns.csv; do
  [ -s "/usr/share/doc/armorpen/$doc" ] || fail "no /usr/share/doc/armorpen/$doc"
done
armorpen-table --cases /usr/share/doc/armorpen/guns.csv --no-header >/dev/null || fail "guns.csv is no case list"
apt-get remove -y -qq armorpen libarmorpen-dev python3-armorpen >/dev/null || fail "apt-get remove failed"
# Packages without configuration files are forgotten on removal; dpkg
# purges whatever state is left.
dpkg --purge armorpen libarmorpen-dev python3-armorpen >/dev/null 2>&1 || fail "dpkg --purge failed"
left=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' 2>/dev/null | grep -E ' (armorpen|libarmorpen-dev|python3-armorpen)$' || true)
[ -z "$left" ] || fail "dpkg still knows: $left"
for path in /usr/bin/armorpen /usr/bin/armorpen-table /usr/share/doc/armorpen /usr/include/armorpen \
  /usr/lib/python3/dist-packages/armorpen; do
  [ ! -e "$path" ] || fail "purging left $path"
done
echo "   clean $(. /etc/os-release && echo "$PRETTY_NAME"): charts, a printed PDF and the Python module" \
  "work from the packages' dependencies; removed and purged"
CLEAN
started=$SECONDS
mmdebstrap --quiet --variant=apt --include=ca-certificates \
  --customize-hook="copy-in $clean /tmp" \
  --customize-hook='mv "$1/tmp/clean-system" "$1/tmp/armorpen"' \
  --customize-hook='chroot "$1" sh /tmp/armorpen/check.sh </dev/null' \
  "$suite" /dev/null "$mirror" || fail "the packages fail on a clean $suite system"
echo "   ($((SECONDS - started)) s)"
echo "== library check passed"
