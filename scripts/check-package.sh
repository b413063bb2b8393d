#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built (or the one named): its files, its menu entry
# and AppStream description, its Depends against the libraries the binary really loads (ldd, and
# dpkg -S for the package of each), and the game unpacked into a throwaway folder away from the
# source tree: --version, a headless ride, a rendered picture, and a removed content file named with
# status 1.
#
#   scripts/check-package.sh [PACKAGE.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-package/lanesprinter_*.deb 2>/dev/null | head -n 1)}
if [[ -z $deb || ! -f $deb ]]; then
  echo "check-package: no package: run scripts/package.sh first, or name the .deb" >&2
  exit 2
fi
deb=$(realpath "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

# the files: the binary, the whole content folder, menu entry, description, icons, manual, licence
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected=(/usr/games/lanesprinter
  /usr/share/doc/lanesprinter/changelog.gz
  /usr/share/applications/com.quillmere.lanesprinter.desktop
  /usr/share/metainfo/com.quillmere.lanesprinter.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/lanesprinter.svg
  /usr/share/man/man6/lanesprinter.6.gz
  /usr/share/doc/lanesprinter/copyright)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/lanesprinter.png")
done
while IFS= read -r -d '' file; do
  expected+=("/usr/share/lanesprinter/${file}")
done < <(find content -type f -print0)
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "the package lacks $file"
done
outside=$(grep -v -e '^/usr/$' -e '^/usr/games/' -e '^/usr/share/' "$work/files" || true)
[[ -z $outside ]] || fail "the package installs outside /usr/games and /usr/share: $outside"

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/com.quillmere.lanesprinter.desktop" ||
  fail "the menu entry does not pass desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.quillmere.lanesprinter.metainfo.xml" \
  >"$work/appstream" 2>&1 || { cat "$work/appstream" >&2; fail "the AppStream file does not pass appstreamcli validate"; }

# Debian's own package checker, where it is installed (it is large, so CI goes without it)
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    { grep -v 'running with root privileges' "$work/lintian" >&2; fail "lintian finds errors or warnings"; }
fi

# Depends: the packages of the libraries the binary names (NEEDED, found where ldd finds them), and
# the three it needs that no library names: the GL and EGL loaders epoxy and SDL open at run time and
# the font package the text is drawn with
binary=$root/usr/games/lanesprinter
objdump -p "$binary" | awk '/NEEDED/ {print $2}' | sort >"$work/needed"
ldd "$binary" >"$work/ldd"
while read -r library; do
  path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" {print $3}' "$work/ldd")
  [[ -n $path ]] || { fail "ldd does not find $library"; continue; }
  owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null) ||
    { fail "no Debian package holds $path ($library)"; continue; }
  echo "${owner%%:*}"
done <"$work/needed" | sort -u >"$work/from-ldd"
printf '%s\n' libgl1 libegl1 fonts-dejavu-core >>"$work/from-ldd"
sort -u -o "$work/from-ldd" "$work/from-ldd"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u >"$work/depends"
if ! diff -u "$work/from-ldd" "$work/depends" >"$work/depends.diff"; then
  cat "$work/depends.diff" >&2
  fail "Depends is not the packages of the binary's libraries (- from ldd, + in Depends)"
fi

# the unpacked game, run from elsewhere, with the build tree's content link out of its reach
data=$work/data
mkdir -p "$data"
(cd / && "$binary" --version) >"$work/version" || fail "--version fails"
grep -q '^lanesprinter ' "$work/version" && grep -q '^SDL ' "$work/version" || fail "--version says: $(cat "$work/version")"
if ! (cd / && "$binary" --headless --scene Level1 --seconds 2 --autopilot --data-dir "$data" --report "$work/report.json") \
  2>"$work/ride.err"; then
  cat "$work/ride.err" >&2
  fail "the unpacked game does not ride"
fi
if ! (cd / && "$binary" --screenshot "$work/ride.png" --scene Level1 --frames 30 --size 320x180 --data-dir "$data") \
  2>"$work/shot.err" || [[ ! -s $work/ride.png ]]; then
  cat "$work/shot.err" >&2
  fail "the unpacked game does not render"
fi
# a file a ride needs, and one the garage needs, which the start screen then cannot load
for check in "templates/RideDisplay.json --scene Level1" "templates/BikePanel.json"; do
  read -r file scene <<<"$check"
  removed=$root/usr/share/lanesprinter/content/$file
  mv "$removed" "$work/kept.json"
  set +e
  # shellcheck disable=SC2086 # $scene is empty or two words
  (cd / && "$binary" --headless $scene --seconds 1 --data-dir "$data" --report -) >/dev/null 2>"$work/missing.err"
  status=$?
  set -e
  mv "$work/kept.json" "$removed"
  [[ $status -eq 1 ]] || fail "with $removed removed the game exits with status $status, not 1"
  grep -qF "$removed" "$work/missing.err" || fail "with $removed removed the game does not name it: $(cat "$work/missing.err")"
done

if [[ $failures -gt 0 ]]; then
  echo "check-package: $failures problem(s) in $deb" >&2
  exit 1
fi
echo "check-package: $(basename "$deb"): $(wc -l <"${work}/files") entries, Depends = the binary's libraries + $(
  printf 'libgl1, libegl1, fonts-dejavu-core'), installs, rides, renders and names a missing file"
