#!/usr/bin/env bash
# Runs the route benchmarks and prints the cost per row of a 1,000-row
# batch beside one process per row and the limit of only writing the
# files, with the files on disk (TMPDIR, else /tmp) and in tmpfs
# (/dev/shm); then the previews.
#   bench/run-route-benchmarks.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target route_bench dotsign >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT

per_row() { # LABEL FOLDER
  TMPDIR=$2 "$build/bench/route_bench" --benchmark_format=json \
    --benchmark_filter='Route_|Limit_' >"$json" 2>/dev/null
  python3 - "$json" "$1" <<'PY'
import json, sys
data, label = json.load(open(sys.argv[1])), sys.argv[2]
row = {}
for b in data["benchmarks"]:
    name = b["run_name"].split("/")[0]
    if "items_per_second" in b:
        row[name] = 1e3 / b["items_per_second"]  # ms per row
    else:
        row[name] = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1}[b["time_unit"]]
print(f"files {label}:")
names = {
    "Route_BatchProcess": "dotsign batch, one process",
    "Route_TextProcesses": "dotsign text + txt, two processes a row",
    "Limit_BatchWriteRowFiles": "only writing the rows' files in one batch",
    "Limit_WriteRowFiles": "only writing a row's files one write each",
    "Route_DrawRow": "drawing a row's picture",
}
for key, text in names.items():
    if key in row:
        print(f"  {text:44} {row[key]:10.4f} ms per row")
batch = row["Route_BatchProcess"]
print(f"  processes / batch: {row['Route_TextProcesses'] / batch:.0f} x;"
      f" batch / its limit: {batch / row['Limit_BatchWriteRowFiles']:.2f} x")
PY
}

per_row "on disk (${TMPDIR:-/tmp})" "${TMPDIR:-/tmp}"
if [ -d /dev/shm ]; then
  per_row "in tmpfs (/dev/shm)" /dev/shm
fi
echo
"$build/bench/route_bench" --benchmark_filter='Preview_' 2>/dev/null
