#!/usr/bin/env bash
# Installs the .deb on this system with apt, as a user would, checks what
# the system then has, and removes the package again. It runs only as root
# and only where dotsign is not installed already, so it never replaces a
# user's own installation; otherwise it exits 77 (skipped).
#   check-apt-install.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
id=io.github.dotsign.Editor

[ "$(id -u)" -eq 0 ] || { echo "installing needs root; skipped"; exit 77; }
if dpkg-query -W -f='${Status}' dotsign 2>/dev/null | grep -q 'ok installed'; then
  echo "dotsign is installed on this system already; skipped to leave it as it is"
  exit 77
fi

export DEBIAN_FRONTEND=noninteractive
trap 'apt-get purge -y -qq dotsign >/dev/null 2>&1 || true' EXIT
# Without recommends: the test must not fetch anything, and the programs
# must work with the Depends alone.
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null ||
  { echo "FAIL: apt could not install $deb" >&2; exit 1; }
echo "installed $(dpkg-query -W -f='${Package} ${Version}' dotsign)"

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
check "man dotsign-editor and man dotsign" bash "$here/check-man.sh" /
check "desktop-file-validate" desktop-file-validate /usr/share/applications/$id.desktop
check "appstreamcli validate --no-net" appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml
check "the installed editor shows its window" bash "$here/check-window.sh" /
# Both programs report the package's version, which names the commit
# of a build that is no release.
version=$(dpkg-query -W -f='${Version}' dotsign)
reports() {
  local name=$1
  shift
  [ "$("$@" 2>/dev/null)" = "$name $version" ]
}
check "dotsign --version reports $version" reports dotsign /usr/bin/dotsign --version
check "dotsign-editor --version reports $version" \
  reports dotsign-editor env QT_QPA_PLATFORM=offscreen /usr/bin/dotsign-editor --version

apt-get purge -y -qq dotsign >/dev/null || { echo "FAIL: apt could not remove dotsign" >&2; exit 1; }
for f in /usr/bin/dotsign-editor /usr/bin/dotsign /usr/share/applications/$id.desktop; do
  [ ! -e "$f" ] || { echo "FAIL: $f is still there after removing the package" >&2; failures=$((failures + 1)); }
done

[ $failures -eq 0 ] || { echo "$failures problem(s) with the installed package" >&2; exit 1; }
echo "installed, checked and removed $deb"
