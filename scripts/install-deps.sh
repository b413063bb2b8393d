#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libepoxy-dev libgl1-mesa-dri libegl-dev libgl-dev libgles-dev libopenal-dev libstb-dev zlib1g-dev
  fonts-dejavu-core xvfb xauth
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
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install them first:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
