#!/usr/bin/env bash
# The layer check: the engine (src/platform/) never includes a game header, and game code (everything
# else under src/, and the game's tests, benchmarks and fuzzers) never includes the libraries behind
# the engine (SDL, GL/epoxy, OpenAL, SQLite, Bullet, curl; in src/ also stb and zlib): it reaches the
# system only through platform/. The engine's tests (tests/platform/) and the test helpers
# (tests/support/) may reach behind the engine; other tests may read pictures with stb.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT: the source tree to check, default this repository)
# Prints one line per broken include, "FILE:LINE: what", and fails if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if [[ ! -d $root/src ]]; then
  echo "check-layers: $root has no src/ folder to check" >&2
  exit 2
fi
cd "$root"

# the game's top folders under src/ (an include naming one of them is a game header)
game_dirs='rider|ride|traffic|menus|services|effects|data|recipes|cli|app'
# the first part of an include path that belongs to a library behind the engine
sdk='SDL[^/]*|SDL2/.*|epoxy/.*|GL/.*|GLES[0-9]*/.*|EGL/.*|KHR/.*|AL/.*|al\.h|alc\.h|alext\.h|efx\.h|sqlite3[a-z]*\.h|bullet/.*|bt[A-Za-z]*\.h|BulletCollision/.*|BulletDynamics/.*|BulletSoftBody/.*|LinearMath/.*|curl/.*'
# libraries the engine keeps to itself that tests may use as tools (reading a picture)
engine_tools='stb/.*|stb_[a-z_]*\.h|zlib\.h'
include_re='[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'

failures=0
report() {  # file line message
  echo "$1:$2: $3"
  failures=$((failures + 1))
}

# The C/C++ files under the given folders (those that exist), NUL-separated, in a fixed order.
each_source() {
  local dirs=()
  for d in "$@"; do [[ -e $d ]] && dirs+=("$d"); done
  [[ ${#dirs[@]} -eq 0 ]] && return 0
  find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) \
    -print0 | sort -z
}

# The includes of the NUL-separated files on standard input as "FILE<TAB>LINE<TAB>PATH" lines (one
# grep for them all: the check runs with every build).
includes_of() {
  xargs -0 -r grep -HnE "^$include_re" -- | sed -nE "s/^(.*):([0-9]+):$include_re.*/\1\t\2\t\3/p" || true
}

# engine code: no game header
while IFS=$'\t' read -r file line path; do
  if [[ $path =~ ^($game_dirs)/ ]]; then
    report "$file" "$line" "the engine includes the game header \"$path\"; engine code includes only platform/ and the libraries"
  fi
done < <(each_source src/platform | includes_of)

# game code: no library behind the engine; the engine's tests and the test helpers may reach behind it
while IFS=$'\t' read -r file line path; do
  case $file in
    src/platform/* | tests/platform/* | tests/support/*) continue ;;
  esac
  if [[ $path =~ ^($sdk)$ || ($file == src/* && $path =~ ^($engine_tools)$) ]]; then
    report "$file" "$line" "game code includes <$path>, a library behind the engine; reach it through platform/"
  fi
done < <(each_source src tests bench fuzz | includes_of)

if [[ $failures -gt 0 ]]; then
  echo "check-layers: $failures include(s) cross the boundary between the engine (src/platform/) and the game"
  exit 1
fi
echo "check-layers: the engine and the game keep to their sides"
