#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is
# missing. Nothing is installed when everything is already there.
#
# The packages are listed in scripts/deps/*.txt, one per line (# starts a
# comment), a file for each part of the project. A line "locale:NAME" (such
# as locale:de_DE.UTF-8) asks for a locale to be generated when the system
# lacks it. Arguments name the lists to use (without .txt); with none, every
# list is used.
set -euo pipefail
deps_dir=$(cd "$(dirname "$0")" && pwd)/deps

lists=()
if (($# == 0)); then
  lists=("$deps_dir"/*.txt)
else
  for name in "$@"; do lists+=("$deps_dir/$name.txt"); done
fi

packages=()
locales=()
for list in "${lists[@]}"; do
  [[ -f $list ]] || { echo "ensure-deps: no package list $list" >&2; exit 1; }
  while read -r package _; do
    [[ -z $package || $package == \#* ]] && continue
    if [[ $package == locale:* ]]; then
      locales+=("${package#locale:}")
    else
      packages+=("$package")
    fi
  done <"$list"
done

# The locales not yet on the system ("de_DE.UTF-8" is listed as de_DE.utf8).
missing_locales=()
if ((${#locales[@]})); then
  available=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d '-')
  for name in "${locales[@]}"; do
    normal=$(tr '[:upper:]' '[:lower:]' <<<"$name" | tr -d '-')
    grep -qxF "$normal" <<<"$available" || missing_locales+=("$name")
  done
fi

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "ensure-deps: not root and no sudo: cannot run $*" >&2
    return 1
  fi
}

generate_locales() {
  local name
  for name in "${missing_locales[@]}"; do
    echo "Generating locale $name" >&2
    # NAME is language_TERRITORY.CHARSET: the definition and the charmap.
    as_root localedef -i "${name%%.*}" -f "${name#*.}" "$name"
  done
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  generate_locales
  exit 0
fi

echo "Installing missing packages: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null; then
  apt_get=(sudo apt-get)
else
  echo "Missing packages and no way to install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

# Another installation (a fresh machine's own updates at boot, another
# build) may hold the package locks for a while: wait for them, up to ten
# minutes, and say so. apt-get waits for the dpkg lock itself
# (DPkg::Lock::Timeout) but not for the lock of its package lists, which
# "update" takes, so both are looked for here first.
lock_minutes=10
lock_deadline=$((SECONDS + lock_minutes * 60))
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
said_waiting=

# "the lock FILE, held by process PID" for a lock that is held (from
# /proc/locks), or nothing.
lock_holder() {
  local file inode
  [[ -r /proc/locks ]] || return 0
  for file in "${lock_files[@]}"; do
    inode=$(stat -c %i "$file" 2>/dev/null) || continue
    # Lines like "1: POSIX  ADVISORY  WRITE 3273 08:01:131090 0 EOF".
    awk -v inode="$inode" -v file="$file" '{ split($6, id, ":"); if (id[3] == inode) { print "the lock " file ", held by process " $5; exit } }' /proc/locks
  done | head -n 1
}

wait_for_locks() {
  local holder
  while holder=$(lock_holder) && [[ -n $holder ]]; do
    if ((SECONDS >= lock_deadline)); then
      echo "ensure-deps: still waiting after $lock_minutes minutes for $holder; giving up" >&2
      return 1
    fi
    if [[ -z $said_waiting ]]; then
      echo "ensure-deps: another package installation is running: waiting for $holder (up to $lock_minutes minutes)" >&2
      said_waiting=yes
    fi
    sleep 1
  done
}

# Runs apt-get once the locks are free. A lock taken in the moment between
# the look and the run is waited for again; every other failure is apt's
# own, reported as it came.
# apt's output is shown as it comes (on standard error) and kept for that
# look.
apt_log=$(mktemp)
trap 'rm -f "$apt_log"' EXIT
run_apt() {
  local status
  while :; do
    wait_for_locks || return 1
    status=0
    if ! "${apt_get[@]}" -o DPkg::Lock::Timeout=$((lock_deadline - SECONDS > 0 ? lock_deadline - SECONDS : 0)) "$@" 2>&1 |
      tee "$apt_log" >&2; then
      status=${PIPESTATUS[0]}
    fi
    if ((status != 0)) && grep -q 'Could not get lock' "$apt_log" && ((SECONDS < lock_deadline)); then
      sleep 1
      continue
    fi
    return "$status"
  done
}

run_apt update -qq
run_apt install -y -qq --no-install-recommends "${missing[@]}"
generate_locales
