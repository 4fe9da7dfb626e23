#!/usr/bin/env bash
# Checks that `man PROGRAM` finds and shows the manual page of each
# installed program, looking only in ROOT's manual folder (ROOT / for the
# system itself): the English page under the C locale, the Japanese one
# under ja_JP.UTF-8, each formatted without a warning.
#   check-man.sh ROOT
set -euo pipefail
root=${1%/}
command -v man >/dev/null || { echo "FAIL: man is not installed (package man-db)" >&2; exit 1; }

failures=0
# show LOCALE PROGRAM: the page as man shows it under LOCALE, and man's
# warnings after it.
show() {
  MANPATH=$root/usr/share/man MANWIDTH=80 LANG=$1 LC_ALL=$1 LANGUAGE= MAN_KEEP_STDERR=1 \
    man --warnings=all -P cat "$2" 2>&1
}
for program in dotsign-editor dotsign; do
  for locale in C.UTF-8 ja_JP.UTF-8; do
    page=$(show "$locale" "$program") || {
      echo "FAIL: 'man $program' under $locale finds no page in $root/usr/share/man: $page" >&2
      failures=$((failures + 1))
      continue
    }
    # The NAME section, as man shows it: "program - what it is", in
    # English or in Japanese.
    case $locale in
      ja_*) heading=名前 words='[^ ]' ;;
      *) heading=NAME words='[a-z]' ;;
    esac
    if ! grep -qx "$heading" <<<"$page" || ! grep -qE "^ +$program +- +$words" <<<"$page"; then
      echo "FAIL: 'man $program' under $locale shows no $heading line for $program" >&2
      failures=$((failures + 1))
      continue
    fi
    if grep -qE '^(troff|man|grotty|preconv):' <<<"$page"; then
      echo "FAIL: 'man $program' under $locale warns:" >&2
      grep -E '^(troff|man|grotty|preconv):' <<<"$page" >&2
      failures=$((failures + 1))
      continue
    fi
    echo "man $program ($locale): $(grep -m1 -E "^ +$program +- " <<<"$page" | sed -E 's/^ +//; s/ +/ /g')"
  done
done
[ $failures -eq 0 ]
