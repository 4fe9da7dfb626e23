#!/usr/bin/env bash
# Checks that `man PROGRAM` finds and shows the manual page of each
# installed program, looking only in ROOT's manual folder (ROOT / for the
# system itself).
#   check-man.sh ROOT
set -euo pipefail
root=${1%/}
command -v man >/dev/null || { echo "FAIL: man is not installed (package man-db)" >&2; exit 1; }

failures=0
for program in dotsign-editor dotsign; do
  page=$(MANPATH=$root/usr/share/man MANWIDTH=80 LC_ALL=C.UTF-8 man -P cat "$program" 2>&1) || {
    echo "FAIL: 'man $program' finds no page in $root/usr/share/man: $page" >&2
    failures=$((failures + 1))
    continue
  }
  # The NAME section, as man shows it: "program - what it is".
  if ! grep -qE "^ +$program +- +[a-z]" <<<"$page"; then
    echo "FAIL: 'man $program' shows no NAME line for $program" >&2
    failures=$((failures + 1))
    continue
  fi
  echo "man $program: $(grep -m1 -E "^ +$program +- " <<<"$page" | sed -E 's/^ +//; s/ +/ /g')"
done
[ $failures -eq 0 ]
