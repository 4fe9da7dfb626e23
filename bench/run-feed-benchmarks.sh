#!/usr/bin/env bash
# Runs the feed benchmarks on a folder of GTFS feeds (.zip) and prints, per
# feed, dotsign feed and dotsign batch against their floor (bench/FeedFloor.cpp:
# reading the same input and writing the same files the same safe way, with
# one syncfs, into a fresh folder), writing over an earlier set (the same
# files, and once every file of it is changed) against writing into a fresh
# folder, and the peak memory of each: one table with
# the files on disk (TMPDIR, else /var/tmp), one in tmpfs (/dev/shm). Every
# ratio is the median of the ratios of runs made side by side.
#   bench/run-feed-benchmarks.sh FEEDS_FOLDER [BUILD_DIR]
# FEED_BENCH_ITERATIONS sets the repetitions (default 3); DOTSIGN_CLI names
# another dotsign to measure, such as an earlier build. Last, the peak
# memory and time of batch on lists of 1,000 and 10,000 made-up rows
# through feed's layout, on disk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 FEEDS_FOLDER [BUILD_DIR]" >&2
  exit 2
fi
feeds=$(cd "$1" && pwd)
build=${2:-$here/../build/default}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target feed_bench feed_floor dotsign >/dev/null
json=$(mktemp)
scratch=$(mktemp -d -p "${TMPDIR:-/var/tmp}")
trap 'rm -f "$json"; rm -rf "$scratch"' EXIT
cli=${DOTSIGN_CLI:-$build/src/cli/dotsign}

table() { # LABEL FOLDER
  TMPDIR=$2 DOTSIGN_FEEDS=$feeds "$build/bench/feed_bench" --benchmark_format=json >"$json" \
    2>/dev/null
  python3 - "$json" "$1" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
def ms(t):
    return f"{t / 1000:.2f} s" if t >= 1000 else f"{t:.0f} ms"
print(f"files {sys.argv[2]}:")
print("| feed | destinations | files | floor | feed | feed / floor | over an earlier set "
      "| over / fresh | every file changed | changed / fresh | peak | batch floor | batch "
      "| batch / floor | batch over / fresh | batch changed / fresh | batch peak |")
print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: "
      "| ---: | ---: | ---: | ---: | ---: |")
for b in data["benchmarks"]:
    feed = b["run_name"].split("/")[1]
    if b.get("error_occurred"):
        print(f"{feed}: {b.get('error_message', 'failed')}", file=sys.stderr)
        continue
    print(f"| {feed} | {b['destinations']:.0f} | {b['feed_files']:.0f} | {ms(b['floor_ms'])} "
          f"| {ms(b['feed_ms'])} | {b['feed_x_floor']:.2f} x | {ms(b['feed_over_ms'])} "
          f"| {b['over_x_fresh']:.2f} x | {ms(b['feed_changed_ms'])} "
          f"| {b['changed_x_fresh']:.2f} x | {b['feed_peak_MB']:.1f} MB "
          f"| {ms(b['batch_floor_ms'])} | {ms(b['batch_ms'])} | {b['batch_x_floor']:.2f} x "
          f"| {b['batch_over_x_fresh']:.2f} x | {b['batch_changed_x_fresh']:.2f} x "
          f"| {b['batch_peak_MB']:.1f} MB |")
PY
}

table "on disk (${TMPDIR:-/var/tmp})" "${TMPDIR:-/var/tmp}"
if [ -d /dev/shm ]; then
  echo
  table "in tmpfs (/dev/shm)" /dev/shm
fi

echo
echo "batch of made-up rows through feed's layout, on disk (${TMPDIR:-/var/tmp}):"
echo "| rows | files | peak memory | time |"
echo "| ---: | ---: | ---: | ---: |"
"$cli" feed --print-layout >"$scratch/layout.toml"
for rows in 1000 10000; do
  python3 - "$rows" >"$scratch/list.csv" <<'PY'
import sys
places = ["佐賀駅バスセンター", "大和町", "犬井道・大詫間", "Kase Harbour", "県庁前", "市立図書館"]
print("name,route,headsign,note,main,suffix,via,platform,en,en_via,kana,trips,fit,line,dropped,en_note")
for i in range(int(sys.argv[1])):
    main = places[i % len(places)]
    via = places[(i + 1) % len(places)] if i % 3 == 0 else ""
    en = "Saga Station" if i % 2 == 0 else ""
    print(f"row-{i},{i % 90},{main},,{main},,{via},,{en},,,1,fits,,,")
PY
  /usr/bin/time -f "%M %e" -o "$scratch/time" "$cli" batch "$scratch/layout.toml" \
    "$scratch/list.csv" -d "$scratch/out" >/dev/null 2>&1
  read -r rss seconds <"$scratch/time"
  files=$(find "$scratch/out" -type f | wc -l)
  python3 -c "print(f'| $rows | $files | {$rss / 1024:.1f} MB | $seconds s |')"
  rm -rf "$scratch/out"
done
