#!/usr/bin/env bash
# Configures and builds the game in BUILD_DIR (default build/), with any extra CMake options given;
# BUILD_TARGET (default everything) builds one target only, such as lanesprinter.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
