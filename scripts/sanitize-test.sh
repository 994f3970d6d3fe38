#!/usr/bin/env bash
# The whole test suite once more, in a fresh build-sanitize/ built with AddressSanitizer and
# UndefinedBehaviorSanitizer and with warnings as errors (the benchmarks are left out). Any finding
# fails the run: the sanitizers stop the process at the first one (a test sees it fail or end with a
# bad status), and the reports of AddressSanitizer and LeakSanitizer also land in a folder that must
# stay empty, so such a finding in a program an end-to-end test starts fails the run even where the
# test does not look at how the program ended (a leak shows only at its exit).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-sanitize}
work=$(mktemp -d "${TMPDIR:-/tmp}/talkas-sanitize.XXXXXX")
trap 'rm -rf "$work"' EXIT
reports="$work/reports"
mkdir "$reports"

# LeakSanitizer cannot run where ptrace is not allowed (some containers): see whether it finds a
# leak here before relying on it.
leaks=0
if printf '%s\n' '#include <cstdlib>' 'void* volatile kept;' \
  'int main() { kept = std::malloc(33); kept = nullptr; return 0; }' |
  "${CXX:-c++}" -fsanitize=address -x c++ - -o "$work/probe" 2>/dev/null; then
  ASAN_OPTIONS=detect_leaks=1 "$work/probe" >"$work/probe.log" 2>&1 || true
  grep -q "LeakSanitizer: detected memory leaks" "$work/probe.log" && leaks=1
fi
if ((leaks)); then
  echo "sanitize-test: LeakSanitizer works here: a leak fails the run"
else
  echo "sanitize-test: LeakSanitizer does not work on this machine: leaks are not checked" >&2
fi

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"

status=0
BUILD_DIR=$build "$root/test.sh" -DTALKAS_SANITIZE=ON -DTALKAS_WERROR=ON -DTALKAS_BUILD_BENCH=OFF "$@" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize-test: sanitizer findings:" >&2
  for report in "$reports"/*; do
    echo "--- $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
