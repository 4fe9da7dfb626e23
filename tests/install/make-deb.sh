#!/usr/bin/env bash
# Builds the .deb from the build tree into a scratch folder and unpacks it
# there, as dpkg would, for the tests that look at the installed programs.
#   make-deb.sh BUILD_DIR OUT_DIR
# Leaves OUT_DIR/dotsign.deb and the unpacked OUT_DIR/root.
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single .deb" >&2; exit 1; }
mv "${debs[0]}" "$out/dotsign.deb"
dpkg-deb -x "$out/dotsign.deb" "$out/root"
echo "built and unpacked $out/dotsign.deb"
