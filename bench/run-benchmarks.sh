#!/usr/bin/env bash
# Runs the benchmarks once and prints one table of medians, each row's ratio
# to the limit (the faster of memset and QImage::fill of the raster's bytes),
# the ratios against the goals, and our circle drawing against QPainter's
# two ways; then the start-up and memory table.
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
printf '%-20s %14s %14s\n' program "start to paint" "peak memory"
for probe in startup_probe bare_window_probe; do
  times=()
  rss=0
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    out=$("$build/bench/$probe" 2>/dev/null)
    painted=$(awk '/painted_ns/ {print $2}' <<<"$out")
    rss=$(awk '/peak_rss_kb/ {print $2}' <<<"$out")
    times+=($(( (painted - start) / 1000000 )))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  printf '%-20s %11s ms %11s KB\n' "$probe" "$median" "$rss"
done
