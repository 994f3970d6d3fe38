#!/usr/bin/env bash
# Installs the Debian packages that building and testing the cash book need, where the machine lacks
# them. As root with apt-get this runs unattended (also with no terminal, as in CI); otherwise it names
# the missing packages and stops.
set -euo pipefail

packages=(g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev libcrypt-dev tmux)
packages+=(pkg-config libcairo2-dev fonts-dejavu-core poppler-utils)  # print runs as PDF; poppler-utils for the tests

if ! command -v dpkg-query >/dev/null 2>&1; then
  # Not a Debian system: check what can be checked and leave the libraries to CMake.
  missing_tools=()
  for tool in g++ cmake make tmux; do command -v "$tool" >/dev/null 2>&1 || missing_tools+=("$tool"); done
  if ((${#missing_tools[@]})); then
    echo "install-deps: missing programs: ${missing_tools[*]}" >&2
    echo "install-deps: also needed: the development files of ncursesw, GoogleTest, Google Benchmark and libcrypt" >&2
    exit 1
  fi
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root, for example: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_install() { apt-get install -y --no-install-recommends -q "${missing[@]}"; }
# A fresh machine often has no package lists yet, or stale ones: update and try once more.
if [[ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' || true)" ]] || ! apt_install; then
  apt-get update -q
  apt_install
fi
