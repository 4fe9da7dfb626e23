#!/usr/bin/env bash
# Checks that the installed desktop entry, metainfo and icon name one
# another, so the menu shows the icon, starting the entry runs the editor
# and a software centre finds the entry for the metainfo.
#   check-identity.sh ROOT
set -euo pipefail
root=$1
share=$root/usr/share

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktops=("$share"/applications/*.desktop)
[ ${#desktops[@]} -eq 1 ] && [ -f "${desktops[0]}" ] ||
  { echo "FAIL: expected one desktop entry in $share/applications" >&2; exit 1; }
desktop=${desktops[0]}
desktop_id=$(basename "$desktop" .desktop)

key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }

exec_line=$(key Exec)
program=${exec_line%% *}
[ -x "$root/usr/bin/$program" ] || fail "Exec=$exec_line runs $program, which is not in /usr/bin"
# The editor opens one file given on its command line, so "Open with" of
# a file manager hands it the one file (%f), never a list (%F, %U).
[ "$exec_line" = "$program %f" ] || fail "Exec=$exec_line does not hand $program one file (%f)"

icon=$(key Icon)
[ "$icon" = "$desktop_id" ] || fail "Icon=$icon is not the desktop id $desktop_id"
for size in 16x16 32x32 48x48 scalable; do
  ls "$share/icons/hicolor/$size/apps/$icon".* >/dev/null 2>&1 ||
    fail "no $size icon called $icon in the hicolor theme"
done

metainfo=$share/metainfo/$desktop_id.metainfo.xml
if [ -f "$metainfo" ]; then
  component_id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo" | head -n1)
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ "$component_id" = "$desktop_id" ] || fail "the metainfo's id $component_id is not $desktop_id"
  [ "$launchable" = "$desktop_id.desktop" ] ||
    fail "the metainfo launches '$launchable', not $desktop_id.desktop"
  # A software centre finds the package by any program it installs.
  for binary in "$root"/usr/bin/*; do
    name=$(basename "$binary")
    grep -q "<binary>$name</binary>" "$metainfo" || fail "the metainfo does not provide $name"
  done
else
  fail "no metainfo called $desktop_id.metainfo.xml"
fi

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) in $root" >&2
  exit 1
fi
echo "$desktop_id: desktop entry, metainfo and icon agree; Exec=$program"
