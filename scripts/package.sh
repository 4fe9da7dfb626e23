#!/usr/bin/env bash
# Builds the .deb, checks what it holds, installs it and takes a screenshot
# of the installed editor in a virtual X display.
#   scripts/package.sh [--extract]
# As root the package is installed with dpkg -i; otherwise, or with
# --extract, it is unpacked into build/default/packages/root instead.
# Leaves build/default/packages/dotsign_VERSION_ARCH.deb and screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
extract=no
[ "${1:-}" = --extract ] && extract=yes
[ "$(id -u)" -eq 0 ] || extract=yes

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

build=build/default
out=$build/packages
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out"
debs=("$out"/dotsign_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "cpack made no package" >&2; exit 1; }

echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
with_cli=
[ -x "$build/src/cli/dotsign" ] && with_cli=--with-cli
bash scripts/check-install.sh deb "$deb" $with_cli

if [ $extract = yes ]; then
  root=$PWD/$out/root
  dpkg-deb -x "$deb" "$root"
  editor=$root/usr/bin/dotsign-editor
  # Lets the editor find its icon in the unpacked theme, as it would in /usr.
  export XDG_DATA_DIRS=$root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
  echo "== unpacked into $root"
else
  dpkg -i "$deb" || {
    echo "dpkg could not install $deb; 'apt-get install -f' brings what it lacks" >&2
    exit 1
  }
  editor=/usr/bin/dotsign-editor
  echo "== installed $(dpkg-query -W -f='${Package} ${Version}' dotsign)"
fi

bash scripts/check-screenshot.sh "$editor" "$out/screenshot.png"
