#!/usr/bin/env bash
# Installs the Debian packages that building and testing the cash book need, where the machine lacks
# them. As root with apt-get this runs unattended (also with no terminal, as in CI); otherwise it names
# the missing packages and stops.
#
# Required: what the build and the test command cannot do without. Optional: installed where the
# package can be had, never a reason to fail (without Google Benchmark the benchmarks are not built,
# without clang 16 and its libFuzzer runtime scripts/fuzz.sh skips the fuzz targets).
set -euo pipefail

required=(g++ cmake make libncurses-dev libgtest-dev libcrypt-dev tmux libxml2-utils
          pkg-config libcairo2-dev fonts-dejavu-core poppler-utils  # PDF pages; poppler-utils for the tests
          nettle-dev  # SHA-256 of the change log
          groff-base)  # the manual pages are rendered in the tests
optional=(libbenchmark-dev clang-16 libclang-rt-16-dev)

if ! command -v dpkg-query >/dev/null 2>&1; then
  # Not a Debian system: check what can be checked and leave the libraries to CMake.
  missing_tools=()
  for tool in g++ cmake make tmux xmllint groff; do command -v "$tool" >/dev/null 2>&1 || missing_tools+=("$tool"); done
  if ((${#missing_tools[@]})); then
    echo "install-deps: missing programs: ${missing_tools[*]}" >&2
    echo "install-deps: also needed: the development files of ncursesw, GoogleTest, libcrypt and nettle" >&2
    exit 1
  fi
  exit 0
fi

not_installed() {  # PACKAGE...: prints those that are not installed
  local package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || echo "$package"
  done
}
mapfile -t missing < <(not_installed "${required[@]}")
mapfile -t missing_optional < <(not_installed "${optional[@]}")
((${#missing[@]} + ${#missing_optional[@]} == 0)) && exit 0

if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null 2>&1; then
  if ((${#missing_optional[@]})); then
    echo "install-deps: optional, not installed: ${missing_optional[*]} (the benchmarks and the fuzz targets are built only with them)" >&2
  fi
  ((${#missing[@]} == 0)) && exit 0
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root, for example: sudo apt-get install ${missing[*]} ${missing_optional[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_install() { apt-get install -y --no-install-recommends -q "$@"; }
lists_updated=no
update_lists() {
  [[ $lists_updated == yes ]] && return 0
  lists_updated=yes
  apt-get update -q
}
# A fresh machine often has no package lists yet: fetch them before the first install.
if [[ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' || true)" ]]; then
  update_lists
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  # Stale package lists fail an install: update them and try once more.
  apt_install "${missing[@]}" || { update_lists && apt_install "${missing[@]}"; }
fi

if ((${#missing_optional[@]})); then
  echo "install-deps: installing the optional ${missing_optional[*]}"
  if ! apt_install "${missing_optional[@]}" && ! { update_lists && apt_install "${missing_optional[@]}"; }; then
    echo "install-deps: could not install ${missing_optional[*]}; going on without it" >&2
  fi
fi
exit 0
