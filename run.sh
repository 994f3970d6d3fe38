#!/usr/bin/env bash
# Builds talkas and talkas1 and starts talkas in a data directory: the folder given as argument, or
# ./daten beside this script. The folder is created when it is missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data=${1:-$root/daten}
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target talkas talkas1 -j"$(nproc)"

mkdir -p "$data"
cd "$data"
exec "$build/bin/talkas"
