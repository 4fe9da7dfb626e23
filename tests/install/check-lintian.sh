#!/usr/bin/env bash
# Runs lintian on the .deb, pedantic and with informational tags, and
# fails on any error or warning. The informational tags that remain must
# each be overridden, with a reason, in debian/dotsign.lintian-overrides.
# Exits 77 (skipped) where lintian is not installed.
#   check-lintian.sh PACKAGE.deb
set -euo pipefail
deb=$1
command -v lintian >/dev/null || { echo "lintian is not installed; skipped"; exit 77; }
# Lintian warns about being run as root; that is no finding of the package.
out=$(lintian --display-info --pedantic --display-experimental --fail-on error,warning "$deb" 2>&1) && status=0 || status=$?
out=$(grep -v 'running with root privileges is not recommended' <<<"$out" || true)
[ -z "$out" ] || echo "$out"
if [ $status -ne 0 ] || grep -qE '^[EW]: ' <<<"$out"; then
  echo "FAIL: lintian finds errors or warnings in $deb" >&2
  exit 1
fi
if grep -qE '^[IPX]: ' <<<"$out"; then
  echo "FAIL: lintian tags above have no override with a reason" >&2
  exit 1
fi
echo "lintian $(lintian --version | awk '{print $2}') finds nothing in $deb"
