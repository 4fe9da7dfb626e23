#!/usr/bin/env bash
# Runs the benchmarks once and prints one table of medians, each row's ratio
# to the limit (the faster of memset and QImage::fill of the raster's bytes),
# the ratios against the goals, and our circle drawing against QPainter's
# two ways; then the start-up and memory table, and the timing of dotsign play.
#   bench/run-benchmarks.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target editor_bench startup_probe bare_window_probe >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/editor_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --benchmark_format=json >"$json" 2>/dev/null

python3 - "$json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
med = {}
extra = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
    med[name] = b["real_time"] * scale
    extra[name] = {k: v for k, v in b.items() if k.startswith("repaint_")}
# The limit is the faster of the machine's two plain fills of the raster.
limit_name = min(("Limit_MemsetRaster", "Limit_QImageFill"), key=lambda n: med[n])
limit = med[limit_name]
print(f"{'benchmark':32} {'median':>12} {'x limit':>8}")
for name, ns in med.items():
    note = ""
    if name in extra and extra[name]:
        note = "  repaints {:.0f} x {:.0f} px".format(extra[name]["repaint_w"], extra[name]["repaint_h"])
    print(f"{name:32} {ns/1000:10.2f} us {ns/limit:8.2f}{note}")
print()
commands = {n: ns for n, ns in med.items() if n.startswith("Command_")}
slowest = max(commands, key=commands.get)
print(f"limit: {limit_name}, the faster plain fill of the raster's bytes")
print("our fill / limit: {:.1f} x".format(med["Ours_FillWholeRaster"] / limit))
print("slowest whole-picture command / limit: {:.1f} x ({}; goal at most 10)".format(
    commands[slowest] / limit, slowest))
print("circle dots + grid, QPainter sprites / ours: {:.1f} x (goal at least 3)".format(
    med["Peer_QPainterSpriteDots"] / med["Ours_CanvasCircleDots"]))
print("circle dots + grid, QPainter drawEllipse / ours: {:.1f} x".format(
    med["Peer_QPainterCircleDots"] / med["Ours_CanvasCircleDots"]))
PY

echo
# Start-up: from the moment the process is started to its first painted
# raster, the processor time it used until then and its peak memory; the
# editor beside a bare Qt window of the same size, on the offscreen platform
# and on an X server (Xvfb). The two programs take turns, so a busy moment
# slows both; medians of 9 runs.
startup_row() { # PLATFORM LABEL
  local platform=$1 label=$2 probe i start out painted
  local -A times=() cpu=() rss=()
  for i in 1 2 3 4 5 6 7 8 9; do
    for probe in startup_probe bare_window_probe; do
      start=$(date +%s%N)
      out=$(QT_QPA_PLATFORM=$platform "$build/bench/$probe" 2>/dev/null)
      painted=$(awk '/painted_ns/ {print $2}' <<<"$out")
      times[$probe]+="$(( (painted - start) / 100000 )) "
      cpu[$probe]+="$(( $(awk '/cpu_us/ {print $2}' <<<"$out") / 100 )) "
      rss[$probe]+="$(awk '/peak_rss_kb/ {print $2}' <<<"$out") "
    done
  done
  median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | sed -n 5p; }
  awk -v l="$label" \
      -v e="$(median "${times[startup_probe]}")" -v b="$(median "${times[bare_window_probe]}")" \
      -v ec="$(median "${cpu[startup_probe]}")" -v bc="$(median "${cpu[bare_window_probe]}")" \
      -v ek="$(median "${rss[startup_probe]}")" -v bk="$(median "${rss[bare_window_probe]}")" 'BEGIN {
    printf "%-12s %-18s %8.1f ms %8.1f ms %9d KB\n", l, "startup_probe", e / 10, ec / 10, ek
    printf "%-12s %-18s %8.1f ms %8.1f ms %9d KB\n", l, "bare_window_probe", b / 10, bc / 10, bk
    printf "%-12s %-18s %8.2f x  %8.2f x  %+9d KB  (goal: 1.25 x bare + 5 ms = %.1f ms)\n", l,
           "editor / bare", e / b, ec / bc, ek - bk, (1.25 * b + 50) / 10 }'
}
printf '%-12s %-18s %11s %11s %12s\n' platform program "to paint" "processor" "peak memory"
startup_row offscreen offscreen
if command -v Xvfb >/dev/null; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
  xvfb=$!
  trap 'rm -f "$json" "$displayfile"; kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
  DISPLAY=:$(cat "$displayfile") startup_row xcb "xcb (Xvfb)"
else
  echo "xcb (Xvfb)   skipped: Xvfb is missing (apt-get install xvfb)"
fi

echo
# dotsign play's timing: 500 frames of 20 ms over UDP on loopback to a
# listener in the benchmark, each frame's due time against its sending and
# its arrival.
cmake --build "$build" --target play_timing >/dev/null
"$build/bench/play_timing" 500 20
