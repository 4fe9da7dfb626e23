#!/usr/bin/env bash
# Builds the .deb with dpkg-buildpackage (see scripts/build-deb.sh for how
# to set the maintainer), checks what it holds and runs lintian on it, then
# takes a screenshot of the packaged editor in a virtual X display.
#   scripts/package.sh [--extract]
# As root the package is installed with apt; otherwise, or with --extract,
# it is unpacked into build/packages/root instead.
# Leaves build/packages/dotsign_VERSION_ARCH.deb and screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
extract=no
[ "${1:-}" = --extract ] && extract=yes
[ "$(id -u)" -eq 0 ] || extract=yes

bash scripts/install-deps.sh

out=build/packages
rm -rf "$out"
bash scripts/build-deb.sh "$out"
debs=("$out"/dotsign_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "the build made no package" >&2; exit 1; }

echo "== $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
bash scripts/check-install.sh deb "$deb" --with-cli
dscs=("$out"/dotsign_*.dsc)
bash tests/install/check-lintian.sh "$deb" "${dscs[0]}"

if [ $extract = yes ]; then
  root=$PWD/$out/root
  dpkg-deb -x "$deb" "$root"
  editor=$root/usr/bin/dotsign-editor
  # Lets the editor find its icon in the unpacked theme, as it would in /usr.
  export XDG_DATA_DIRS=$root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
  echo "== unpacked into $root"
else
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$PWD/$deb"
  editor=/usr/bin/dotsign-editor
  echo "== installed $(dpkg-query -W -f='${Package} ${Version}' dotsign)"
fi

bash scripts/check-screenshot.sh "$editor" "$out/screenshot.png"
