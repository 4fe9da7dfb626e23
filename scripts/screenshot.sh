#!/usr/bin/env bash
# Takes the editor's screenshots under Xvfb, with real X input (xdotool),
# and writes them into OUTPUT_FOLDER:
#   window          screenshot.png, the whole screen after File > open has
#                   opened destination.dat, and screenshot-window.png, the
#                   window alone, as the software centres show it;
#   open-dialog-ja  open-dialog-ja.png, the Open dialog alone under
#                   ja_JP.UTF-8 (the window behind it keeps its own
#                   captions in every locale);
#   save-failed-ja  save-failed-ja.png, the window with the error box of a
#                   save under ja_JP.UTF-8 that fails because NoName.dat is
#                   a FIFO.
# Without KIND it takes them all. The editor never runs in the checkout: it
# runs in /home/user/signs (/home/user/方向幕 under ja_JP), a folder of a
# private mount namespace that holds only a copy of docs/destination.dat,
# so the pictures show that path and the user name "user" rather than where
# the checkout is and who ran this.
# Where no private namespace can be made it runs in a scratch folder and
# says so, since that folder's path then shows.
#   scripts/screenshot.sh OUTPUT_FOLDER [EDITOR_BINARY] [KIND...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/screenshot.sh OUTPUT_FOLDER [EDITOR_BINARY] [KIND...]}
editor=${2:-$here/build/default/src/editor/dotsign-editor}
shift $(($# < 2 ? $# : 2))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(window open-dialog-ja save-failed-ja)
for kind in "${kinds[@]}"; do
  case $kind in window | open-dialog-ja | save-failed-ja) ;; *) echo "unknown kind '$kind'" >&2; exit 2 ;; esac
done
# A bare command name is looked up as usual; a path is made absolute, since
# the editor runs elsewhere.
case $editor in */*) editor=$(realpath "$editor") ;; esac
mkdir -p "$out"
out=$(realpath "$out")

# shellcheck source=scripts/lib/virtual-display.sh
. "$here/scripts/lib/virtual-display.sh"

work=$(mktemp -d)
xvfb=
editor_pid=
trap 'kill $editor_pid "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
start_virtual_display
private=yes
unshare --user --map-root-user --mount true 2>/dev/null || {
  private=
  echo "screenshot.sh: no private mount namespace here; the pictures show $work" >&2
}

# start_editor LOCALE FOLDER FILE: the editor in the background, in FOLDER
# of the user's home, which holds the sample picture as FILE, or a FIFO
# there when FILE ends in "|".
start_editor() {
  local locale=$1 folder=$2 file=$3 sample=$here/docs/destination.dat
  if [ -n "$private" ]; then
    # unshare execs the shell, which execs the editor: one process id.
    unshare --user --map-root-user --mount -- bash -c '
      mount -t tmpfs -o mode=0755 screenshot /home &&
        mkdir -p "/home/user/$4" && cd "/home/user/$4" &&
        case $5 in *"|") mkfifo "${5%|}" ;; *) cp "$1" "$5" ;; esac &&
        HOME=/home/user LANG=$2 LC_ALL=$2 LANGUAGE= QT_QPA_PLATFORM=xcb exec "$3"' \
      screenshot "$sample" "$locale" "$editor" "$folder" "$file" &
  else
    rm -rf "${work:?}/$folder"
    mkdir -p "$work/$folder"
    case $file in
      *"|") mkfifo "$work/$folder/${file%|}" ;;
      *) cp "$sample" "$work/$folder/$file" ;;
    esac
    (cd "$work/$folder" && HOME=$work LANG=$locale LC_ALL=$locale LANGUAGE='' \
      QT_QPA_PLATFORM=xcb exec "$editor") &
  fi
  editor_pid=$!
  sleep "${SCREENSHOT_DELAY:-2}"
}

stop_editor() {
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}

# With no window manager the window sits at its own position (190, 138):
# "File" is the first menu, "open" its first item. The dialog starts in the
# editor's working folder.
open_dialog() {
  xdotool mousemove 210 146 click 1
  sleep 0.5
  xdotool mousemove 260 166 click 1
  sleep 1.5
}

for kind in "${kinds[@]}"; do
  case $kind in
    window)
      start_editor C.UTF-8 signs destination.dat
      open_dialog
      xdotool type --delay 20 destination.dat
      xdotool key Return
      sleep 1
      import -window root "$out/screenshot.png"
      # Framed in black by the empty screen, so trimming takes black only.
      convert "$out/screenshot.png" -trim +repage "$out/screenshot-window.png"
      echo "$out/screenshot.png"
      echo "$out/screenshot-window.png"
      ;;
    open-dialog-ja)
      start_editor ja_JP.UTF-8 方向幕 行先.dat
      open_dialog
      # The dialog is the editor's topmost window: xwininfo lists the
      # root's children from the top, each with its geometry.
      dialog=$(xwininfo -root -children | awk '/"dotsign-editor"/ && !/"Form1"/ {print $1; exit}')
      [ -n "$dialog" ] || { echo "screenshot.sh: the Open dialog did not appear" >&2; exit 1; }
      import -window "$dialog" "$out/open-dialog-ja.png"
      echo "$out/open-dialog-ja.png"
      ;;
    save-failed-ja)
      # "save" is the File menu's second item, below a separator.
      start_editor ja_JP.UTF-8 路線データ 'NoName.dat|'
      xdotool mousemove 210 146 click 1
      sleep 0.5
      xdotool mousemove 260 194 click 1
      sleep 1.5
      import -window root -crop 1052x502+190+138 +repage "$out/save-failed-ja.png"
      echo "$out/save-failed-ja.png"
      ;;
  esac
  stop_editor
done
