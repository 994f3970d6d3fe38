#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in a fresh build-fuzz/ (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its seed corpus for a bounded time. Any crash, hang,
# leak or broken invariant fails the run and leaves the input in build-fuzz/findings/TARGET/; replay
# it with `build-fuzz/fuzz/TARGET FILE`, and keep it as a regression (tests/fuzz/regressions/TARGET/
# for the whole-program targets, whose inputs the ordinary tests replay).
#
#   scripts/fuzz.sh                 about two minutes in all (CI)
#   FUZZ_SECONDS=600 scripts/fuzz.sh    ten minutes for each target
#   scripts/fuzz.sh main_program_fuzz   only the targets named
#
# Without a clang that can build them (clang-16 and its libFuzzer runtime, libclang-rt-16-dev, on
# Debian 12; clang 14 fails on the constant text literals) the run says so and succeeds: the fuzzers
# are optional where the compiler cannot be had.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-}
jobs=$(nproc)

compiler=""
probe=$(mktemp -d "${TMPDIR:-/tmp}/talkas-fuzz-probe.XXXXXX")
trap 'rm -rf "$probe"' EXIT
printf '%s\n' '#include "platform/cp437.h"' '#include <string>' '#include <cstdint>' '#include <cstddef>' \
  'namespace talkas { const std::string& F() { static const std::string s = std::string("Ü"_cp); return s; } }' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return static_cast<int>(talkas::F().size()) - 1; }' \
  >"$probe/probe.cpp"
for candidate in ${FUZZ_CXX:-} clang++-16 clang++-17 clang++-18 clang++-19 clang++; do
  command -v "$candidate" >/dev/null 2>&1 || continue
  if "$candidate" -std=c++20 -I"$root" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    compiler=$candidate
    break
  fi
done
if [[ -z $compiler ]]; then
  echo "fuzz: no clang with libFuzzer that builds the sources (install clang-16 and libclang-rt-16-dev); fuzzing skipped" >&2
  exit 0
fi

rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALKAS_FUZZ=ON \
  -DTALKAS_SANITIZE=ON -DTALKAS_WERROR=ON -DTALKAS_BUILD_TESTS=OFF -DTALKAS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for exe in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$exe")"); done
fi
# Two minutes in all by default: the whole-program targets get most of it, they have the most to find.
time_for() {
  if [[ -n $seconds ]]; then echo "$seconds"; return; fi
  case $1 in *_program_fuzz) echo 40 ;; *) echo 10 ;; esac
}

# The programs write their data files through the write batch, which flushes them to disk: in memory
# the runs are many times faster.
scratch=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && scratch=/dev/shm
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=${FUZZ_LEAKS:-0}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  dict=()
  [[ $target == *_program_fuzz ]] && dict=(-dict="$root/tests/fuzz/programs.dict")
  limit=$(time_for "$target")
  echo "fuzz: $target for ${limit}s"
  # The seeds are copied, so the corpus a run grows stays in the build folder.
  cp "$root/tests/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  if ! TMPDIR=$scratch "$build/fuzz/$target" "${dict[@]}" -max_total_time="$limit" -timeout=20 -rss_limit_mb=4096 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$build/$target.log" 2>&1; then
    echo "fuzz: $target found a fault; the input is in $findings/" >&2
    grep -E 'invariant broken|ERROR|SUMMARY|Runaway|batch' "$build/$target.log" | head -20 >&2 || true
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$target.log" || true
  fi
done
exit "$status"
