#!/usr/bin/env bash
# Builds everything in a fresh build directory and runs every test: unit and dialog tests, and the
# end-to-end tests that drive the real programs in tmux. Exits non-zero when anything fails.
# BUILD_DIR names another build directory; arguments are passed on to cmake (for example
# -DTALKAS_SANITIZE=ON, as scripts/sanitize-test.sh does).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${BUILD_DIR:-$root/build-test}

"$root/scripts/install-deps.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
