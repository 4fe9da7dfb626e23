#!/usr/bin/env bash
# For every feed in a folder: dotsign feed, then dotsign bundle of its
# output, then the firmware's reader (dsbundle-frames) playing every
# destination of the bundle, compared frame by frame, byte for byte and in
# duration, with what dotsign animate plays of the same destination's
# manifest. Prints a line a feed: destinations, frames, the files and bytes
# of the strip set, the bundle's size and how it compares with the set's
# raw frames, and whether every destination played the same.
#   bench/bundle-on-feeds.sh FEEDS_FOLDER [BUILD_FOLDER]
# The files go to TMPDIR (else /tmp) and are removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 FEEDS_FOLDER [BUILD_FOLDER]" >&2
  exit 2
fi
feeds=$(cd "$1" && pwd)
build=${2:-$here/../build/default}
dotsign=$build/src/cli/dotsign
reader=$build/firmware/dsbundle-frames
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%-20s %6s %7s %6s %10s %10s %9s %8s | %s\n' feed dests frames files set_bytes \
  raw_bytes bundle bundle_s "reader against animate"
status=0
for zip in "$feeds"/*.zip; do
  name=$(basename "$zip" .zip)
  set=$scratch/set-$name
  "$dotsign" feed "$zip" -d "$set" >/dev/null 2>&1
  start=$(date +%s.%N)
  "$dotsign" bundle "$set" -o "$scratch/$name.bundle" 2>/dev/null
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  mkdir -p "$scratch/read-$name" "$scratch/animate-$name"
  "$reader" "$scratch/$name.bundle" "$scratch/read-$name" >"$scratch/list-$name"
  python3 "$here/same-bundle-frames.py" "$dotsign" "$scratch/read-$name" "$scratch/list-$name" \
    "$set" "$scratch/animate-$name" >"$scratch/same-$name" || status=1
  destinations=$(wc -l <"$scratch/list-$name")
  frames=$(awk '{ n += $2 } END { print n }' "$scratch/list-$name")
  files=$(find "$set" -type f | wc -l)
  setBytes=$(du -sb "$set" | cut -f1)
  bundleBytes=$(stat -c %s "$scratch/$name.bundle")
  printf '%-20s %6s %7s %6s %10s %10s %9s %8.2f | %s\n' "$name" "$destinations" "$frames" \
    "$files" "$setBytes" "$((frames * 1024))" "$bundleBytes" "$seconds" \
    "$(tail -1 "$scratch/same-$name")"
  head -n -1 "$scratch/same-$name" >&2
  rm -rf "$set" "$scratch/read-$name" "$scratch/animate-$name"
done
exit $status
