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

# shellcheck source=scripts/lib/virtual-display.sh
. "$here/scripts/lib/virtual-display.sh"

xvfb=
editor_pid=
trap 'kill $editor_pid "$xvfb" 2>/dev/null || true' EXIT
start_virtual_display

# The dialog starts in the working folder: the one with the sample file.
(cd "$here/docs" && LANG=$locale LC_ALL=$locale LANGUAGE='' QT_QPA_PLATFORM=xcb exec "$editor") &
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
