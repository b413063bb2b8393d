#!/usr/bin/env bash
# Builds the game's Debian package: a release build of the game alone in BUILD_DIR (default
# build-package/), whose install rules CPack packs; dpkg-shlibdeps reads the libraries' packages off
# the binary. Prints the package's path. Extra arguments go to CMake.
#
#   sudo dpkg -i build-package/lanesprinter_*.deb && sudo apt-get -f install    installs it
#   sudo dpkg -r lanesprinter                                                     removes it
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-package}
scripts/install-deps.sh
BUILD_DIR=$build_dir BUILD_TYPE=Release scripts/build.sh -DLS_BUILD_TESTS=OFF -DLS_BUILD_BENCH=OFF \
  -DLS_BUILD_FUZZ=OFF "$@" >/dev/null
rm -f "$build_dir"/lanesprinter_*.deb
if ! (cd "$build_dir" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build_dir/cpack.log" >&2
  exit 1
fi
ls "$build_dir"/lanesprinter_*.deb
