#!/usr/bin/env bash
# Installs the package into a fresh Debian 12 system in a folder (made with debootstrap, as root, if
# it is not there), as a player would: dpkg -i, then apt-get -f install for what it depends on. Then
# starts the menu entry's command on a virtual display (Xvfb, run outside the folder), takes a picture
# of the window and of a ride, runs lanesprinter --version, and removes the package, listing what is
# left: only the player's data may be.
#
#   sudo scripts/try-package.sh [PACKAGE.deb [ROOT [PICTURES_DIR]]]    (default ROOT: /tmp/lanesprinter-debian12)
#
# Needs debootstrap, Xvfb and xwd/netpbm (x11-apps, netpbm) on this machine, and the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:-$(ls build-package/lanesprinter_*.deb | head -n 1)}")
root=${2:-/tmp/lanesprinter-debian12}
pictures=$(realpath -m "${3:-build-package/try}")
mkdir -p "$pictures"
if [[ ! -x $root/usr/bin/apt-get ]]; then
  echo "Making a fresh Debian 12 in $root (a few minutes)..."
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$pictures/debootstrap.log"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/dev" || mount --bind /dev "$root/dev"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  umount "$root/dev" "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# as a player, with a player's PATH, which holds /usr/games on Debian
as_player() {
  chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME=/home/player \
    XDG_CACHE_HOME=/home/player/.cache LANG=C.UTF-8 "$@"
}

# every file and folder of the system, but the kernel's, the devices' and the temporary ones
list_files() {
  find "$root" -xdev \( -path "$root/proc" -o -path "$root/dev" -o -path "$root/tmp" -o -path "$root/var/cache" \
    -o -path "$root/var/lib/apt" -o -path "$root/var/log" \) -prune -o -print | sed "s|^$root||" | sort
}
cp "$deb" "$root/tmp/"
echo "dpkg -i (its dependencies are missing on a fresh system):"
in_root dpkg -i "/tmp/$(basename "$deb")" >"$pictures/dpkg-i.log" 2>&1 || tail -n 3 "$pictures/dpkg-i.log"
echo "apt-get -f install:"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq >"$pictures/apt-get.log" 2>&1
in_root dpkg -s lanesprinter | grep -E '^(Status|Depends):'
rm -rf "$root/home/player" && mkdir -p "$root/home/player"
list_files >"$pictures/installed.list"

exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/com.quillmere.lanesprinter.desktop")
echo "the menu entry's command: $exec_line"
as_player env DISPLAY="$display" $exec_line >"$pictures/menu.log" 2>&1 &
game=$!
sleep 12
xwd -display "$display" -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/menu-entry.png"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
as_player env DISPLAY="$display" $exec_line --scene Level1 --autopilot --screenshot /tmp/ride.png --frames 300 \
  >>"$pictures/menu.log" 2>&1
cp "$root/tmp/ride.png" "$pictures/ride.png"
as_player lanesprinter --version

echo "dpkg -r:"
in_root dpkg -r lanesprinter | tail -n 1
list_files >"$pictures/removed.list"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$pictures/package.list"
echo "the package's files left after removal:"
comm -12 "$pictures/package.list" "$pictures/removed.list" | sed 's/^/  /' | grep . || echo "  none"
echo "what the game and its removal left that was not there after the install (the player's data; the GL driver's shader cache and PulseAudio's client link, made by those libraries):"
comm -13 "$pictures/installed.list" "$pictures/removed.list" | grep -v 'mesa_shader_cache/.' | sed 's/^/  /'
