#!/usr/bin/env bash
# Runs dotsign feed of every feed in a folder with two builds, an earlier
# one that writes scrolling pages frame by frame and this one that writes
# them as strips, and prints for each feed the files, bytes, time and peak
# memory of both; then checks that every scrolling destination plays the
# same frames, byte for byte and for the same durations, when animate
# plays this build's strips as when it plays the earlier build's frames,
# and that this build with --scroll-frames writes the very files the
# earlier build writes.
#   bench/compare-scroll-storage.sh FEEDS_FOLDER BEFORE_DOTSIGN [AFTER_DOTSIGN]
# The files go to TMPDIR (else /tmp); each feed's output is removed once
# it is checked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 FEEDS_FOLDER BEFORE_DOTSIGN [AFTER_DOTSIGN]" >&2
  exit 2
fi
feeds=$(cd "$1" && pwd)
before=$2
after=${3:-$here/../build/default/src/cli/dotsign}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs one feed, printing "files bytes seconds peak_kb".
run_feed() {
  local dotsign=$1 zip=$2 out=$3
  rm -rf "$out"
  # One run first so that both builds find the font cache warm.
  "$dotsign" feed "$zip" -d "$out" >/dev/null 2>&1
  rm -rf "$out"
  /usr/bin/time -f '%e %M' -o "$scratch/time" "$dotsign" feed "$zip" -d "$out" >/dev/null 2>&1
  local files bytes
  files=$(find "$out" -type f | wc -l)
  bytes=$(du -sb "$out" | cut -f1)
  read -r seconds peak <"$scratch/time"
  echo "$files $bytes $seconds $peak"
}

printf '%-20s %9s %12s %7s %8s | %7s %10s %7s %8s | %-22s | %s\n' feed files bytes s peak_kb \
  files bytes s peak_kb "frames equal" "--scroll-frames"
status=0
for zip in "$feeds"/*.zip; do
  name=$(basename "$zip" .zip)
  read -r bf bb bs bm < <(run_feed "$before" "$zip" "$scratch/before-$name")
  read -r af ab as am < <(run_feed "$after" "$zip" "$scratch/after-$name")
  # Every manifest of this build's output with a scroll, played by
  # animate with its frames written out, against the earlier build's
  # manifest of the same name and the frame files it lists.
  python3 "$here/same-frames.py" "$after" "$scratch/before-$name" "$scratch/after-$name" \
    "$scratch/frames-$name" >"$scratch/same-$name" || status=1
  "$after" feed "$zip" -d "$scratch/frames-out-$name" --scroll-frames >/dev/null 2>&1
  if diff -r "$scratch/before-$name" "$scratch/frames-out-$name" >/dev/null; then
    framesSame="same files"
  else
    framesSame="DIFFERENT files"
    status=1
  fi
  printf '%-20s %9s %12s %7s %8s | %7s %10s %7s %8s | %-22s | %s\n' "$name" "$bf" "$bb" "$bs" \
    "$bm" "$af" "$ab" "$as" "$am" "$(tail -1 "$scratch/same-$name")" "$framesSame"
  head -n -1 "$scratch/same-$name" >&2
  rm -rf "$scratch/before-$name" "$scratch/after-$name" "$scratch/frames-$name" \
    "$scratch/frames-out-$name"
done
exit $status
