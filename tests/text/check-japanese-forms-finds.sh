#!/usr/bin/env bash
# The check of Chinese forms finds what it is for, and only that: a
# simplified form in a text file fails with the file, the line and the
# Japanese form; Japanese characters that look Chinese (号, 写, 个), the same
# bytes inside a binary file and a clean folder pass. The simplified forms
# are written as bytes, so that this file passes the check itself.
#   check-japanese-forms-finds.sh CHECK_SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/clean" "$work/faulty"
printf '番号を写す。個、个\n' >"$work/clean/notes.md"
printf 'save as (別名書込)\n' >"$work/clean/README.md"
# U+4E66 and U+522B as UTF-8 bytes, in a file with a NUL byte: a picture,
# not text.
printf '\x00\xe4\xb9\xa6\xe5\x88\xab' >"$work/clean/picture.png"
cp "$work/clean/"* "$work/faulty/"
printf 'first line\nsave as (\xe5\x88\xab\xe5\x90\x8d\xe4\xb9\xa6\xe8\xbe\xbc)\n' >"$work/faulty/README.md"

bash "$check" "$work/clean" >/dev/null 2>&1 || fail "a folder of Japanese forms is refused"

if report=$(bash "$check" "$work/faulty" 2>&1); then
  fail "simplified forms pass"
fi
expected=$(printf '%s\n%s' \
  "FAIL: ./README.md:2: $(printf '\xe5\x88\xab') is a simplified Chinese form; Japanese writes 別" \
  "FAIL: ./README.md:2: $(printf '\xe4\xb9\xa6') is a simplified Chinese form; Japanese writes 書")
[ "$report" = "$expected" ] || fail "the report is"$'\n'"$report"$'\n'"not"$'\n'"$expected"

[ $failures -eq 0 ] && echo "the check finds simplified forms and passes Japanese ones"
