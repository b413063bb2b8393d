#!/usr/bin/env bash
# Builds the release game and its benchmarks and prints the figures that matter in one table:
# headless simulation speed with full traffic on both roads, the cost of a frame's logic and physics
# against the number of live traffic cars, rendered frames per second at 1280x720 at every quality
# level and on two cores, the time from start to the first rendered frame (a first start on an empty
# data folder and a later one), peak memory headless and rendered, and the package's installed and
# file sizes. Rendering uses the machine's GL as the game would with no display (SDL's offscreen
# driver; Mesa's llvmpipe where there is no GPU). Each figure is the median of RUNS runs (default 5),
# but the traffic's, which are the mean over the frames of one run; the simulation runs SIM_SECONDS
# (default 600) of game time each, a rendered run 120 frames.
#
#   scripts/figures.sh            CORES=12,13 picks the two cores of the two-core figures (default 0,1)
#
# Figures taken while other work shares the processor move by tens of per cent: compare medians from
# one quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
runs=${RUNS:-5}
cores=${CORES:-0,1}
sim_seconds=${SIM_SECONDS:-600}
scripts/install-deps.sh
BUILD_DIR=$build_dir BUILD_TYPE=Release scripts/build.sh -DLS_BUILD_BENCH=ON >/dev/null
game=$build_dir/lanesprinter
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
field() { grep -oE "\"$1\": *[-0-9.eE+]+" "$2" | head -n 1 | sed -E 's/.*: *//'; }
rows=()
row() { rows+=("$(printf '| %s | %s |' "$1" "$2")"); }

# headless: the autopilot rides Level1 with spawned traffic (drive type 0), retrying after each third crash
for way in 0 1; do
  : >"$work/speed" >"$work/rss"
  for ((i = 0; i < runs; i++)); do
    data=$work/data-$way-$i
    "$game" prefs set WayID int "$way" --data-dir "$data" >/dev/null
    "$game" --headless --scene Level1 --seconds "$sim_seconds" --autopilot --retry --seed $((i + 1)) \
      --data-dir "$data" --report "$work/ride.json"
    awk -v s="$(field sim_seconds "$work/ride.json")" -v w="$(field wall_seconds "$work/ride.json")" \
      'BEGIN {printf "%.1f\n", s / w}' >>"$work/speed"
    field peak_rss_mb "$work/ride.json" >>"$work/rss"
  done
  road=$([[ $way == 0 ]] && echo "one-way road" || echo "two-way road")
  row "headless simulation, Level1, $road, full traffic (simulated s per wall s)" "$(median <"$work/speed")"
  [[ $way == 0 ]] && headless_rss=$(median <"$work/rss")
done
row "peak memory, headless ride (MB)" "$(printf '%.1f' "$headless_rss")"

# logic and physics of one frame against live cars of the game's own kinds
"$build_dir/lanesprinter_bench" traffic-cars 2 10 50 200 1000 >"$work/traffic"
while read -r cars ms per_car; do
  row "one frame's logic and physics, $cars live traffic cars (ms; ms per car)" "$ms; $per_car"
done < <(sed -nE 's/^traffic +([0-9]+) cars: +([0-9.]+) ms per frame.*, +([0-9.]+) ms per car.*/\1 \2 \3/p' "$work/traffic")

# rendered: the ride behind the chase camera, 1280x720, every quality; then on two cores; RUNS times
: >"$work/render"
for ((i = 0; i < runs; i++)); do
  LS_BENCH_CORES=$cores "$build_dir/lanesprinter_render_bench" 120 >"$work/render-run"
  device=$(head -n 1 "$work/render-run")
  sed -nE 's/^(Level1, quality [0-9](, two cores \(taskset -c [0-9,]+\))?) +([0-9.]+) fps .* peak +([0-9.]+) MB.*/\1|\3|\4/p' \
    "$work/render-run" >>"$work/render"
done
while IFS= read -r label; do
  fps=$(grep -F "$label|" "$work/render" | cut -d'|' -f2 | median)
  row "rendered fps, $label" "$fps"
done < <(cut -d'|' -f1 "$work/render" | awk '!seen[$0]++')
render_peak() { grep -F "Level1, quality $1|" "$work/render" | cut -d'|' -f3 | median; }
row "peak memory, rendered ride (MB, quality 0; quality 5)" "$(render_peak 0); $(render_peak 5)"

# start-up on two cores, the software renderer on two threads: from process start to the first drawn
# frame (the start screen's), and the whole run to the third frame, where the garage is drawn, with its
# picture written. A first start has an empty data folder; on a new machine the GL driver's shader
# cache is empty too (the driver compiles the shaders); a later start has both from the run before.
# Then the first frame of a ride started directly.
startup() {  # data folder, shader cache folder, frames, more options -> first-frame seconds, whole-run seconds
  local data=$1 cache=$2 frames=$3 start end
  shift 3
  start=$(date +%s.%N)
  MESA_SHADER_CACHE_DIR=$cache LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen taskset -c "$cores" \
    env -u DISPLAY -u WAYLAND_DISPLAY "$game" --screenshot "$work/first.png" --frames "$frames" --data-dir "$data" \
    --report "$work/start.json" "$@" 2>/dev/null
  end=$(date +%s.%N)
  echo "$(field first_frame_seconds "$work/start.json") $(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')"
}
startup "$work/warm-up" "$work/cache" 3 >/dev/null
: >"$work/cold" >"$work/warm" >"$work/new" >"$work/ride"
for ((i = 0; i < runs; i++)); do
  startup "$work/start-$i" "$work/cache" 3 >>"$work/cold"
  startup "$work/start-$i" "$work/cache" 3 >>"$work/warm"
  startup "$work/new-$i" "$work/cache-$i" 3 >>"$work/new"
  startup "$work/start-$i" "$work/cache" 1 --scene Level1 >>"$work/ride"
done
seconds() { awk '{printf "%.3f\n", $1}' | median; }
both() { echo "$(cut -d' ' -f1 "$1" | seconds); $(cut -d' ' -f2 "$1" | seconds)"; }
row "start to first frame; to the garage drawn (s), two cores, first start: empty data folder" "$(both "$work/cold")"
row "start to first frame; to the garage drawn (s), two cores, later start" "$(both "$work/warm")"
row "start to first frame; to the garage drawn (s), two cores, new machine: empty data folder and GL shader cache" \
  "$(both "$work/new")"
row "start to first frame of a ride (--scene Level1; s), two cores, later start" "$(cut -d' ' -f1 "$work/ride" | seconds)"

# the package
deb=$(scripts/package.sh)
row "package size (KiB)" "$(( $(stat -c %s "$deb") / 1024 ))"
row "installed size (KiB)" "$(dpkg-deb -f "$deb" Installed-Size)"

echo "Lane Sprinter $("$game" --version | head -n 1 | cut -d' ' -f2) ($("$game" --version | sed -n 's/^commit //p')), $(nproc) processors, ${device}; medians of $runs runs"
echo
echo "| figure | value |"
echo "|---|---|"
printf '%s\n' "${rows[@]}"
