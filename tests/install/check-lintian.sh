#!/usr/bin/env bash
# Runs lintian on the .deb and, given it, the source package, pedantic,
# experimental and with informational tags, and fails on any tag: errors
# and warnings must be fixed, and a tag kept on purpose needs an override
# with its reason, in debian/dotsign.lintian-overrides for the .deb or
# debian/source/lintian-overrides for the source.
# Exits 77 (skipped) where lintian is not installed.
#   check-lintian.sh PACKAGE.deb [SOURCE.dsc]
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian is not installed; skipped"; exit 77; }
# Lintian warns about being run as root; that is no finding of the package.
out=$(lintian --display-info --pedantic --display-experimental --fail-on error,warning "$@" 2>&1) && status=0 || status=$?
out=$(grep -v 'running with root privileges is not recommended' <<<"$out" || true)
[ -z "$out" ] || echo "$out"
if [ $status -ne 0 ] || grep -qE '^[EW]: ' <<<"$out"; then
  echo "FAIL: lintian finds errors or warnings in $*" >&2
  exit 1
fi
if grep -qE '^[IPX]: ' <<<"$out"; then
  echo "FAIL: lintian tags above have no override with a reason" >&2
  exit 1
fi
echo "lintian $(lintian --version | awk '{print $2}') finds nothing in $*"
