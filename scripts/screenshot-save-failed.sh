#!/usr/bin/env bash
# Starts the editor under a locale in a virtual X display, in a folder
# where its NoName.dat is a FIFO, chooses File > save with real X input and
# saves the window with the error box of the failed save, as
# docs/save-failed-ja.png shows it.
#   scripts/screenshot-save-failed.sh [LOCALE] [OUTPUT_PNG] [EDITOR_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
locale=${1:-ja_JP.UTF-8}
out=${2:-$here/build/default/save-failed.png}
editor=${3:-$here/build/default/src/editor/dotsign-editor}
case $editor in */*) editor=$(realpath "$editor") ;; esac

# shellcheck source=scripts/lib/virtual-display.sh
. "$here/scripts/lib/virtual-display.sh"

work=$(mktemp -d)
folder=$work/路線データ
mkdir "$folder"
mkfifo "$folder/NoName.dat"
xvfb=
editor_pid=
trap 'kill $editor_pid "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_virtual_display

(cd "$folder" && LANG=$locale LC_ALL=$locale LANGUAGE='' QT_QPA_PLATFORM=xcb exec "$editor") &
editor_pid=$!
sleep "${SCREENSHOT_DELAY:-2}"
# With no window manager the window sits at its own position (190, 138):
# "File" is the first menu, "save" its second item, below a separator.
xdotool mousemove 210 146 click 1
sleep 0.5
xdotool mousemove 260 "${SAVE_ITEM_Y:-194}" click 1
sleep 1.5
import -window root -crop 1052x502+190+138 +repage "$out"
echo "$out"
