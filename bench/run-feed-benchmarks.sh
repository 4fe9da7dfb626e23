#!/usr/bin/env bash
# Runs the feed benchmarks on a folder of GTFS feeds (.zip) and prints, per
# feed, dotsign feed against its limit (reading the feed and writing the
# same files the safe way in one batch) and against dotsign batch drawing
# the same destinations.csv, with the peak memory of the feed process: one
# table with the files on disk (TMPDIR, else /tmp), one in tmpfs (/dev/shm).
# Each time is the median of 3 repetitions.
#   bench/run-feed-benchmarks.sh FEEDS_FOLDER [BUILD_DIR]
# FEED_BENCH_BUILT_IN_LAYOUT=1 draws through feed's own layout instead of
# the benchmark's one-page layout; FEED_BENCH_ITERATIONS sets the runs in
# each repetition (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 FEEDS_FOLDER [BUILD_DIR]" >&2
  exit 2
fi
feeds=$(cd "$1" && pwd)
build=${2:-$here/../build/default}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target feed_bench dotsign >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The peak memory of the same command, through the same layout.
layout=()
if [ -z "${FEED_BENCH_BUILT_IN_LAYOUT:-}" ] || [ "$FEED_BENCH_BUILT_IN_LAYOUT" = 0 ]; then
  "$build/bench/feed_bench" --print-layout >"$scratch/layout.toml"
  layout=(--layout "$scratch/layout.toml")
fi
for zip in "$feeds"/*.zip; do
  name=$(basename "$zip" .zip)
  /usr/bin/time -v "$build/src/cli/dotsign" feed "$zip" -d "$scratch/out-$name" \
    "${layout[@]}" >/dev/null 2>"$scratch/time-$name" ||
    echo "$name: dotsign feed failed: $(grep -m1 '^dotsign' "$scratch/time-$name")" >&2
  rm -rf "$scratch/out-$name"
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time-$name" \
    >"$scratch/rss-$name"
done

table() { # LABEL FOLDER
  TMPDIR=$2 DOTSIGN_FEEDS=$feeds "$build/bench/feed_bench" --benchmark_format=json \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    >"$scratch/times.json" 2>/dev/null
  python3 - "$scratch" "$1" <<'PY'
import json, os, sys
scratch, label = sys.argv[1], sys.argv[2]
data = json.load(open(os.path.join(scratch, "times.json")))
times, counts = {}, {}
for b in data["benchmarks"]:
    kind, feed = b["run_name"].split("/")[:2]
    if b.get("error_occurred"):
        print(f"{feed}: {kind}: {b.get('error_message', 'failed')}", file=sys.stderr)
        continue
    if b.get("aggregate_name", "median") != "median":
        continue
    times[(kind, feed)] = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
    counts[feed] = int(b.get("destinations", 0))
def ms(t):
    return f"{t:.0f} ms" if t >= 10 else f"{t:.1f} ms"
print(f"files {label}:")
print("| feed | destinations | limit | feed | feed / limit (goal <= 3) "
      "| batch | feed / batch (goal <= 1.5) | peak memory of feed |")
print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
for feed in sorted(counts):
    limit = times.get(("Limit_ReadAndWrite", feed))
    run = times.get(("Feed_Process", feed))
    batch = times.get(("Batch_Process", feed))
    if None in (limit, run, batch):
        continue
    rss = open(os.path.join(scratch, f"rss-{feed}")).read().strip()
    memory = f"{int(rss) / 1024:.1f} MB" if rss else "?"
    print(f"| {feed} | {counts[feed]} | {ms(limit)} | {ms(run)} | {run / limit:.2f} x "
          f"| {ms(batch)} | {run / batch:.2f} x | {memory} |")
PY
}

table "on disk (${TMPDIR:-/tmp})" "${TMPDIR:-/tmp}"
if [ -d /dev/shm ]; then
  echo
  table "in tmpfs (/dev/shm)" /dev/shm
fi
