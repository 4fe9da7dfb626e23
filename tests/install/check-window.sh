#!/usr/bin/env bash
# Starts the installed editor in a virtual X server and checks what the
# desktop sees of its window: the window class that the desktop entry's
# StartupWMClass promises, and an icon at the sizes taskbars and window
# lists draw. It runs twice: with the installed icon theme on the search
# path, and with none, where the icon built into the program stands in.
#   check-window.sh ROOT
set -euo pipefail
root=$1
editor=$root/usr/bin/dotsign-editor
desktop=$root/usr/share/applications/io.github.dotsign.Editor.desktop
scratch=$(mktemp -d)
xvfb= editor_pid=
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")

wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || { echo "FAIL: $desktop has no StartupWMClass" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run() {
  local label=$1 data_dirs=$2 window class icons
  mkdir -p "$scratch/home-$label"
  HOME=$scratch/home-$label XDG_DATA_DIRS=$data_dirs QT_QPA_PLATFORM=xcb "$editor" \
    >"$scratch/$label.log" 2>&1 &
  editor_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$editor_pid" | head -n1 || true)
  if [ -z "$window" ]; then
    fail "$label: no window appeared"
    cat "$scratch/$label.log" >&2
  else
    class=$(xprop -id "$window" -notype WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
    [ "$class" = "$wm_class" ] || fail "$label: the window's class is '$class', not '$wm_class'"
    # Without -len, xprop cuts a long property short and hides the later sizes.
    icons=$(xprop -len 4000000 -id "$window" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)
    for size in 16 32 48; do
      grep -qF "Icon ($size x $size)" <<<"$icons" || fail "$label: the window has no $size x $size icon"
    done
    echo "$label: class $class, icons:" $(sed 's/Icon //' <<<"$icons")
  fi
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}

run theme "$root/usr/share:/usr/share"
mkdir -p "$scratch/empty"
run built-in "$scratch/empty"

[ $failures -eq 0 ] || exit 1
