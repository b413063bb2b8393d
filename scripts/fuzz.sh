#!/usr/bin/env bash
# Fuzzes the game's readers of outside files for SECONDS each (default 300) under AddressSanitizer and
# UndefinedBehaviorSanitizer: the scene and template loader, copies of the shipped templates with
# overrides, and the controls file (controls.ini).
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]      TARGET: loader, overrides or controls (default: all three)
#
# With clang++-14 (Debian's clang-14 and libclang-rt-14-dev, which scripts/install-deps.sh installs)
# each target runs under libFuzzer over an engine and a game instrumented for its coverage, and the
# coverage it reached is printed; findings are left in build-libfuzzer/findings/. Without clang, the
# seeded mutation driver runs over the loader alone. SEED seeds either (default: a random seed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(loader overrides controls)
jobs=$(nproc 2>/dev/null || echo 2)
seed=${SEED:-$RANDOM}
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

corpus() {
  case $1 in
    loader) echo fuzz/corpus ;;
    overrides) echo fuzz/corpus-overrides ;;
    controls) echo fuzz/corpus-controls ;;
    *) echo "fuzz: unknown target '$1' (loader, overrides or controls)" >&2; exit 2 ;;
  esac
}
for target in "${targets[@]}"; do corpus "$target" >/dev/null; done

if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "fuzz: no clang++-14, so the seeded mutation driver, without coverage"
  BUILD_DIR=build-sanitize BUILD_TYPE=RelWithDebInfo scripts/build.sh -DLS_SANITIZE=ON -DLS_BUILD_BENCH=OFF
  for target in "${targets[@]}"; do
    build-sanitize/lanesprinter_fuzz_loader --target "$target" --seed "$seed" --seconds "$seconds" \
      "$(corpus "$target")"
  done
  exit 0
fi

build=build-libfuzzer
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLS_SANITIZE=ON \
  -DLS_FUZZ_COVERAGE=ON -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/lanesprinter_libfuzzer_}"
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  # libFuzzer adds what it finds to the first folder: a working copy, so the seeds in fuzz/ stay small
  work=$build/corpus-$target
  rm -rf "$work"
  mkdir -p "$work"
  cp "$(corpus "$target")"/* "$work/"
  # the loader's seeds include the shipped content, which is what it is for
  [[ $target != loader ]] || cp content/scenes/*.json content/templates/*.json content/catalog.json "$work/"
  log=$build/fuzz-$target.log
  if ! "$build/lanesprinter_libfuzzer_$target" -seed="$seed" -max_total_time="$seconds" -max_len=65536 \
      -timeout=30 -artifact_prefix="$build/findings/$target-" "$work" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz $target: a finding (seed $seed), left in $build/findings/ (the whole log: $log)" >&2
    exit 1
  fi
  # libFuzzer's last status line: inputs run, edges covered (cov), features (ft), corpus size
  status=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  echo "fuzzed $target for ${seconds} s (seed $seed): $status"
  # the smallest target, the controls file's parser, reaches several hundred edges in seconds: a
  # handful means the readers were built without the coverage instrumentation and libFuzzer is blind
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  if [[ -z $cov || $cov -lt 200 ]]; then
    echo "fuzz $target: only ${cov:-no} edges covered: the code it reads with is not instrumented" >&2
    exit 1
  fi
done
