#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
scripts/install-deps.sh
if [[ ! -x "$build_dir/lanesprinter" ]]; then
  echo "Building the game (about a minute the first time)..." >&2
fi
# the build's steps shrink to one line of progress, shown only while something is compiled; the
# compiler's warnings and errors pass through as they are
BUILD_DIR=$build_dir BUILD_TARGET=lanesprinter scripts/build.sh | awk -v tty="$([[ -t 2 ]] && echo 1 || echo 0)" '
  function show(percent) {
    if (percent == last) return
    last = percent
    if (tty) printf "\r  building: %3d%%", percent > "/dev/stderr"
    else if (percent - printed >= 10 || percent == 100) { printf "  building: %d%%\n", percent > "/dev/stderr"; printed = percent }
    fflush("/dev/stderr")
    shown = 1
  }
  /^\[ *[0-9]+%\] (Building|Linking)/ { match($0, /[0-9]+/); show(substr($0, RSTART, RLENGTH) + 0) }
  /^\[[0-9]+\/[0-9]+\] (Building|Linking)/ { split(substr($0, 2), n, /[\/\]]/); show(int(100 * n[1] / n[2])) }
  END { if (shown && tty) printf "\n" > "/dev/stderr" }'
exec "$build_dir/lanesprinter" "$@"
