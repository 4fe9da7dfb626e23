#!/usr/bin/env bash
# Starts the editor under a locale in a virtual X display, opens the File
# menu's first item with real X input and saves the window with its Open
# dialog, as docs/open-dialog-ja.png shows it.
#   scripts/screenshot-open-dialog.sh [LOCALE] [OUTPUT_PNG] [EDITOR_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
locale=${1:-ja_JP.UTF-8}
out=${2:-$here/build/default/open-dialog.png}
editor=${3:-$here/build/default/src/editor/dotsign-editor}

for tool in Xvfb import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done

displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$displays" >/dev/null 2>&1 &
xvfb=$!
editor_pid=
trap 'kill $editor_pid "$xvfb" 2>/dev/null || true; rm -f "$displays"' EXIT
for _ in $(seq 100); do [ -s "$displays" ] && break; sleep 0.1; done
[ -s "$displays" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$displays")

# The dialog starts in the working folder: the one with the sample file.
(cd "$here/docs" && LANG=$locale LC_ALL=$locale LANGUAGE= QT_QPA_PLATFORM=xcb exec "$editor") &
editor_pid=$!
sleep "${SCREENSHOT_DELAY:-2}"
# With no window manager the window sits at its own position (190, 138):
# "File" is the first menu, "open" its first item.
xdotool mousemove 210 146 click 1
sleep 0.5
xdotool mousemove 260 166 click 1
sleep 1.5
import -window root -crop 1052x502+190+138 +repage "$out"
echo "$out"
