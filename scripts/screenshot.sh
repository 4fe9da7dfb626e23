#!/usr/bin/env bash
# Starts the editor in a virtual X display, waits for its window to paint
# and saves a screenshot of the whole screen. Given a dot data file, it
# first opens it through the File menu with real X input (xdotool). The
# editor runs in the repository's folder, and a file inside it is typed
# into the open dialog by its path from there (docs/destination.dat).
#   scripts/screenshot.sh [EDITOR_BINARY] [OUTPUT_PNG] [FILE.dat]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$here/build/default/src/editor/dotsign-editor}
# The editor runs in the repository's folder, so a path to it from here is
# made absolute first; a bare command name is looked up as usual.
case $editor in */*) editor=$(realpath "$editor") ;; esac
out=${2:-$here/build/default/screenshot.png}
open_file=${3:-}

# shellcheck source=scripts/lib/virtual-display.sh
. "$here/scripts/lib/virtual-display.sh"

xvfb=
editor_pid=
trap 'kill $editor_pid "$xvfb" 2>/dev/null || true' EXIT
start_virtual_display
(cd "$here" && QT_QPA_PLATFORM=xcb exec "$editor") &
editor_pid=$!
sleep "${SCREENSHOT_DELAY:-2}"
if [ -n "$open_file" ]; then
  # With no window manager the window sits at its own position (190, 138):
  # "File" is the first menu, "open" its first item.
  xdotool mousemove 210 146 click 1
  sleep 0.5
  xdotool mousemove 260 166 click 1
  sleep 1
  typed=$(realpath --relative-to="$here" "$open_file")
  case $typed in ../*) typed=$(realpath "$open_file") ;; esac
  xdotool type --delay 20 "$typed"
  xdotool key Return
  sleep 1
fi
import -window root "$out"
echo "$out"
