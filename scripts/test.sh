#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests (extra arguments go to CMake), and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$jobs"
