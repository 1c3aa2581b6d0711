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
# Another installation may hold the package lock for a while: wait for it.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${apt_get[@]}" "${lock_wait[@]}" update -qq
"${apt_get[@]}" "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
generate_locales
