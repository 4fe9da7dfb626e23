#!/usr/bin/env bash
# Starts the editor in a virtual X display, waits for its window to paint
# and saves a screenshot of the whole screen.
#   scripts/screenshot.sh [EDITOR_BINARY] [OUTPUT_PNG]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$here/build/default/src/editor/dotsign-editor}
out=${2:-$here/build/default/screenshot.png}

command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
command -v import >/dev/null || { echo "ImageMagick is missing (apt-get install imagemagick)" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$editor_pid" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$editor" &
editor_pid=$!
sleep "${SCREENSHOT_DELAY:-2}"
DISPLAY=$display import -window root "$out"
echo "$out"
