#!/usr/bin/env bash
# Takes a screenshot of the real window under Xvfb and checks that the
# raster was painted: its grid colour must cover thousands of pixels.
#   scripts/check-screenshot.sh EDITOR_BINARY OUTPUT_PNG
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$2
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
SCREENSHOT_DELAY=${SCREENSHOT_DELAY:-3} bash "$here/screenshot.sh" "$shots" "$1" window >/dev/null
mv "$shots/screenshot.png" "$out"
grid=$(convert "$out" -format %c histogram:info:- | awk 'toupper($0) ~ /#ABABAB/ {print $1+0}')
echo "grid pixels: ${grid:-0} in $out"
[ "${grid:-0}" -gt 20000 ]
