#!/usr/bin/env bash
# Installs the build tree into an empty scratch folder, as a package would
# lay it out under /usr.
#   stage.sh BUILD_DIR ROOT
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
echo "installed into $root"
