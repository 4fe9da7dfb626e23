#!/usr/bin/env bash
# Checks that an installation holds every file the desktop and Debian need,
# either as a tree (`cmake --install` with DESTDIR and prefix /usr) or as
# the .deb that dpkg-buildpackage made.
#   scripts/check-install.sh tree ROOT [--with-cli]
#   scripts/check-install.sh deb PACKAGE.deb [--with-cli]
# --with-cli: the command-line companion and its manual page are expected too.
set -euo pipefail

usage() { echo "usage: $0 tree ROOT | deb PACKAGE.deb [--with-cli]" >&2; exit 2; }
[ $# -ge 2 ] || usage
mode=$1 where=$2 with_cli=no
[ "${3:-}" = --with-cli ] && with_cli=yes

id=io.github.dotsign.Editor
sizes=(16 22 24 32 48 64 128 256)
expected=(
  usr/bin/dotsign-editor
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
expected+=(usr/share/man/man1/dotsign-editor.1.gz usr/share/man/ja/man1/dotsign-editor.1.gz)
[ $with_cli = yes ] && expected+=(usr/bin/dotsign usr/share/man/man1/dotsign.1.gz
                                  usr/share/man/ja/man1/dotsign.1.gz)
# What Debian requires of every package besides its programs.
package_only=(usr/share/doc/dotsign/copyright usr/share/doc/dotsign/changelog.gz)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

check_tree() {
  local root=$1
  [ -d "$root/usr" ] || { echo "FAIL: $root/usr does not exist" >&2; exit 1; }
  for f in "${expected[@]}"; do
    [ -s "$root/$f" ] || { fail "missing or empty: /$f"; continue; }
    case $f in
      usr/bin/*) [ -x "$root/$f" ] || fail "not executable: /$f" ;;
      *.gz) gzip -t "$root/$f" || fail "not a gzip file: /$f" ;;
      *.png)
        # A theme folder promises its size; a PNG of another size is
        # scaled by the desktop and looks blurred.
        local want got
        want=$(basename "$(dirname "$(dirname "$f")")")
        got=$(identify -format '%wx%h' "$root/$f" 2>/dev/null || echo unreadable)
        [ "$got" = "$want" ] || fail "/$f is $got, not $want"
        ;;
    esac
  done
}

check_deb() {
  local deb=$1 listing field
  [ -s "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }
  listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
  for f in "${expected[@]}" "${package_only[@]}"; do
    grep -qxF "$f" <<<"$listing" || fail "not in the package: /$f"
  done
  for field in Package Version Architecture Maintainer Description Depends; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the control file has no $field"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = dotsign ] || fail "the package is not called dotsign"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "the package is not for $(dpkg --print-architecture)"
  local depends recommends
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
  recommends=$(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
  # The window's font, which no library check finds, and the Qt libraries,
  # which only dpkg-shlibdeps adds: without them a fresh system shows no
  # window or shows the captions as boxes.
  for p in fonts-ipafont-gothic libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qxF "$p" <<<"$depends" || fail "Depends lacks $p"
  done
  # Only `dotsign text` draws with the bitmap fonts, and Debian wants no
  # package to depend on an X font package.
  grep -qxF xfonts-shinonome <<<"$recommends" || fail "Recommends lacks xfonts-shinonome"
  if grep -qxF xfonts-shinonome <<<"$depends"; then fail "Depends names xfonts-shinonome"; fi
}

case $mode in
  tree) check_tree "$where" ;;
  deb) check_deb "$where" ;;
  *) usage ;;
esac

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) in $where" >&2
  exit 1
fi
echo "all ${#expected[@]} files in $where"
