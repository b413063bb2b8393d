#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libepoxy-dev libgl1-mesa-dri libegl-dev libgl-dev libgles-dev libopenal-dev libstb-dev zlib1g-dev
  libcurl4-openssl-dev
  fonts-dejavu-core xvfb xauth
  desktop-file-utils appstream
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Please install them first:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi

# Another package install (an upgrade in the background, a second copy of this script) may hold the
# package lock: wait for it, up to LOCK_WAIT seconds, instead of failing at once.
lock_wait=${LOCK_WAIT:-600}
apt_get() {
  # in English, so that the lock message below is found
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}
# apt-get update does not wait for the lock of the package lists: try again while another holds it.
deadline=$((SECONDS + lock_wait))
until output=$(apt_get update -qq 2>&1); do
  if [[ "$output" != *"Could not get lock"* ]] || ((SECONDS >= deadline)); then
    printf '%s\n' "$output" >&2
    exit 1
  fi
  echo "Waiting for another package install to finish..."
  sleep 2
done
apt_get install -y -qq "${missing[@]}"
