#!/usr/bin/env bash
# Fuzzes the scene and template loader for SECONDS (default 300) under AddressSanitizer and
# UndefinedBehaviorSanitizer: with libFuzzer when clang++-14 is there (Debian's clang-14 and
# libclang-rt-14-dev), otherwise with the seeded mutation driver that .ci/run uses.
# Findings are left in build-libfuzzer/findings/ (libFuzzer) or named by the driver.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
if command -v clang++-14 >/dev/null 2>&1; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-libfuzzer -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_SANITIZE=ON \
    -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
  cmake --build build-libfuzzer -j "$jobs" --target lanesprinter_libfuzzer_loader
  # libFuzzer adds what it finds to the first folder: a working copy, so fuzz/corpus stays small
  work=build-libfuzzer/corpus
  mkdir -p "$work" build-libfuzzer/findings
  cp fuzz/corpus/* content/scenes/*.json content/templates/*.json content/catalog.json "$work/"
  build-libfuzzer/lanesprinter_libfuzzer_loader -max_total_time="$seconds" -max_len=65536 \
    -artifact_prefix=build-libfuzzer/findings/ "$work"
else
  BUILD_DIR=build-sanitize BUILD_TYPE=RelWithDebInfo scripts/build.sh -DLS_SANITIZE=ON -DLS_BUILD_BENCH=OFF
  build-sanitize/lanesprinter_fuzz_loader --seed "${SEED:-$RANDOM}" --seconds "$seconds" fuzz/corpus
fi
