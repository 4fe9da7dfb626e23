#!/usr/bin/env bash
# Checks the package versions scripts/package-version.sh gives as a
# project's history goes on: each later build is a newer version to dpkg,
# so apt replaces the installed binaries, and a release tag gives the plain
# release. Runs on a scratch repository with commits at set times.
#   check-version-order.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version() { bash "$source_dir/scripts/package-version.sh" "$repo"; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
newer() { # newer A B: A is a newer version than B
  dpkg --compare-versions "$1" gt "$2" || fail "$1 is not newer than $2"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dotsign-versions.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo
mkdir -p "$repo/debian"
changelog() {
  printf 'dotsign (%s) unstable; urgency=medium\n\n  * Release.\n\n -- A <a@example.net>  Wed, 23 Dec 2026 00:00:00 +0000\n' "$1" \
    >"$repo/debian/changelog"
}
export GIT_CONFIG_GLOBAL=$scratch/gitconfig GIT_CONFIG_NOSYSTEM=1
git -C "$scratch" init -q repo
git -C "$repo" config user.name Tester
git -C "$repo" config user.email tester@example.net
commit() { # commit TIME MESSAGE
  git -C "$repo" add -A
  GIT_COMMITTER_DATE="$1" GIT_AUTHOR_DATE="$1" git -C "$repo" commit -q --allow-empty -m "$2"
}

# Outside git the release is all there is.
changelog 0.1.0
mv "$repo/.git" "$scratch/git"
[ "$(version)" = 0.1.0 ] || fail "outside git: $(version), want 0.1.0"
mv "$scratch/git" "$repo/.git"

commit "2026-12-24T10:00:00Z" "the release"
git -C "$repo" tag v0.1.0
release=$(version)
[ "$release" = 0.1.0 ] || fail "at the tag v0.1.0: $release, want 0.1.0"

commit "2026-12-25T09:30:00Z" "a fix"
first=$(version)
hash=$(git -C "$repo" rev-parse --short=7 HEAD)
[ "$first" = "0.1.0+git20261225093000.$hash" ] ||
  fail "after the tag: $first, want 0.1.0+git20261225093000.$hash"
newer "$first" "$release"

# Later the same day: the time, not the hash, orders the two.
echo more >"$repo/file"
commit "2026-12-25T09:30:01Z" "another fix"
second=$(version)
newer "$second" "$first"

# Work not yet committed is newer than its commit.
echo work >>"$repo/file"
dirty=$(version)
[[ $dirty == "$second".dirty* ]] || fail "with changes: $dirty, want $second.dirty..."
newer "$dirty" "$second"
git -C "$repo" checkout -q -- file

# A tag of another version than the changelog's is no release of it.
git -C "$repo" tag v0.0.9
[ "$(version)" = "$second" ] || fail "with a stray tag: $(version), want $second"

# The next release is newer than every build before it.
changelog 0.1.1
commit "2026-12-26T12:00:00Z" "release 0.1.1"
git -C "$repo" tag v0.1.1
next=$(version)
[ "$next" = 0.1.1 ] || fail "at the tag v0.1.1: $next, want 0.1.1"
newer "$next" "$dirty"

if [ $failures -gt 0 ]; then
  echo "$failures problem(s)" >&2
  exit 1
fi
echo "versions in order: $release < $first < $second < $dirty < $next"
