#!/usr/bin/env bash
# Builds the .deb from the source with dpkg-buildpackage into a scratch
# folder and unpacks it there, as dpkg would, for the tests that look at
# the installed programs.
#   make-deb.sh SOURCE_DIR OUT_DIR VERSION
# Leaves OUT_DIR/dotsign.deb, the source package OUT_DIR/dotsign_VERSION.dsc,
# the build log OUT_DIR/build.log and the unpacked OUT_DIR/root.
set -euo pipefail
source_dir=$1 out=$2 version=$3
rm -rf "$out"
mkdir -p "$out"
bash "$source_dir/scripts/build-deb.sh" "$out"
debs=("$out"/dotsign_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "the build made no single dotsign .deb" >&2; exit 1; }
mv "${debs[0]}" "$out/dotsign.deb"
# debian/changelog must move with the project's version: the package is
# that release, or a build of a commit after it.
packaged=$(dpkg-deb -f "$out/dotsign.deb" Version)
case $packaged in
  "$version" | "$version"+git*) ;;
  *) echo "the package is version $packaged, the project $version: add a debian/changelog entry" >&2; exit 1 ;;
esac
[ -f "$out/dotsign_$packaged.dsc" ] || { echo "the build made no source package" >&2; exit 1; }
dpkg-deb -x "$out/dotsign.deb" "$out/root"
echo "built and unpacked $out/dotsign.deb"
