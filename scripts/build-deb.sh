#!/usr/bin/env bash
# Builds the Debian package the way Debian does, with dpkg-buildpackage and
# the debian/ folder, from a scratch copy of the source, so the work tree
# gets none of the files a package build leaves behind.
#   scripts/build-deb.sh OUT_DIR
# Leaves OUT_DIR/dotsign_VERSION_ARCH.deb, the debug symbols' package and
# the source package (dotsign_VERSION.dsc and its tarball).
#
# The maintainer written into the package comes from, in this order:
#   DOTSIGN_MAINTAINER="Name <address>"
#   DEBFULLNAME and DEBEMAIL, as Debian's own tools read them
#   the project's default in debian/control
# DOTSIGN_JOBS sets how many compilers run at once (default 4).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: build-deb.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dotsign-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
src=$scratch/dotsign
mkdir "$src"

# The files a clone has and the new ones not yet committed, without the
# build folders .gitignore names; outside git, everything but build/.
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -C "$src" -xf -
else
  tar -C "$here" --exclude=./build --exclude=./.git -cf - . | tar -C "$src" -xf -
fi

# A build of anything but a release tag carries its commit in its version
# (scripts/package-version.sh), written into the copy's changelog, so apt
# takes a newer build for the newer package it is.
version=$(bash "$here/scripts/package-version.sh" "$here")
release=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$src/debian/changelog")
if [ "$version" != "$release" ]; then
  signature=$(grep -m1 '^ -- ' "$src/debian/changelog" | sed 's/^ -- \(.*>\)  .*/\1/')
  commit=$(git -C "$here" rev-parse --short=7 HEAD)
  built=$(git -C "$here" log -1 --format=%cD HEAD)
  {
    printf 'dotsign (%s) unstable; urgency=medium\n\n' "$version"
    printf '  * Build of commit %s, not a release.\n\n' "$commit"
    printf ' -- %s  %s\n\n' "$signature" "$built"
    cat "$src/debian/changelog"
  } >"$scratch/changelog"
  mv "$scratch/changelog" "$src/debian/changelog"
fi

maintainer=${DOTSIGN_MAINTAINER:-}
if [ -z "$maintainer" ] && [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
  maintainer="$DEBFULLNAME <$DEBEMAIL>"
fi
if [ -n "$maintainer" ]; then
  [[ $maintainer =~ ^[^\<\>]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] ||
    { echo "the maintainer must read 'Name <address>', not '$maintainer'" >&2; exit 2; }
  # The same person signs the changelog entry, as Debian expects of the
  # maintainer's own upload.
  replacement=$(sed 's/[&|\\]/\\&/g' <<<"$maintainer")
  sed -i "s|^Maintainer: .*|Maintainer: $replacement|" "$src/debian/control"
  sed -i "s|^ -- .*>  | -- $replacement  |" "$src/debian/changelog"
fi

log=$scratch/build.log
echo "building the package in $src (log: $out/build.log)"
# The source package too, from the copy before anything is built in it,
# so lintian can check what an upload of the source would hold.
(cd "$scratch" && dpkg-source -b dotsign) >"$log" 2>&1 ||
  { cat "$log" >&2; echo "dpkg-source could not make the source package" >&2; exit 1; }
if ! (cd "$src" && dpkg-buildpackage -us -uc -b -j"${DOTSIGN_JOBS:-4}") >>"$log" 2>&1; then
  cp "$log" "$out/build.log"
  tail -n 40 "$log" >&2
  echo "dpkg-buildpackage failed; the whole log is in $out/build.log" >&2
  exit 1
fi
cp "$log" "$out/build.log"
rm -f "$out"/dotsign_*.deb "$out"/dotsign-dbgsym_*.*deb "$out"/dotsign_*.dsc "$out"/dotsign_*.tar.*
mv "$scratch"/*.deb "$scratch"/*.dsc "$scratch"/*.tar.* "$out"/
mv "$scratch"/*.ddeb "$out"/ 2>/dev/null || true
ls "$out"/dotsign_*.deb "$out"/dotsign_*.dsc
