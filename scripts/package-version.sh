#!/usr/bin/env bash
# Prints the Debian version of a package built from SOURCE_DIR.
#   scripts/package-version.sh SOURCE_DIR
# The release is the version of debian/changelog's first entry. A checkout
# at the tag v<release> with nothing changed builds the release itself,
# 0.1.0. Any other commit carries its commit time (UTC) and hash,
# 0.1.0+git20261225154400.1a2b3c4, so a build of a later commit is a newer
# version that apt installs over an earlier one; a tree with changes not
# yet committed adds the time of the build, .dirty20261225160000, so each
# rebuild of work in progress replaces the one before. Outside git the
# release is printed as it is.
set -euo pipefail
src=${1:?usage: package-version.sh SOURCE_DIR}
release=$(sed -n '1s/^[^(]*(\([^)+~-]*\).*/\1/p' "$src/debian/changelog")
[ -n "$release" ] || { echo "no version in $src/debian/changelog" >&2; exit 1; }
if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$release"
  exit 0
fi
changed=$(git -C "$src" status --porcelain --untracked-files=normal)
if [ -z "$changed" ] &&
  [ "$(git -C "$src" tag --points-at HEAD --list "v$release")" = "v$release" ]; then
  echo "$release"
  exit 0
fi
when=$(TZ=UTC git -C "$src" log -1 --format=%cd --date=format-local:%Y%m%d%H%M%S HEAD)
hash=$(git -C "$src" rev-parse --short=7 HEAD)
version=$release+git$when.$hash
[ -z "$changed" ] || version=$version.dirty$(date -u +%Y%m%d%H%M%S)
echo "$version"
