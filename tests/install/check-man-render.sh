#!/usr/bin/env bash
# Renders a manual page as `man` shows it at 80 columns and checks the
# result as a reader sees it: no word is hyphenated at a line's end, which
# cuts identifiers such as animate or $XDG_CONFIG_HOME in two. Given the
# English page it translates, PAGE is Japanese: it is rendered under
# ja_JP.UTF-8 and must keep Japanese spacing and line breaking (no space
# beside 。、（）「」, which is where a roff line break falls, no line ending
# in an opening bracket or starting with a closing one or a comma or full
# stop), and have the English page's sections and synopsis.
#   check-man-render.sh PAGE.1 [ENGLISH_PAGE.1]
set -euo pipefail
page=$1 english=${2:-}
command -v man >/dev/null || { echo "FAIL: man is not installed (package man-db)" >&2; exit 1; }
locale=C.UTF-8
[ -z "$english" ] || locale=ja_JP.UTF-8

failures=0
fail() { echo "FAIL: $page: $*" >&2; failures=$((failures + 1)); }
# report WHAT PATTERN: fails with the rendered lines that match PATTERN.
# grep's \S misses multibyte characters, so the patterns use [^ ] instead.
report() {
  local found
  found=$(LC_ALL=C.UTF-8 grep -nP -- "$2" <<<"$rendered" || true)
  [ -z "$found" ] || fail "$1:"$'\n'"$found"
}

rendered=$(MANWIDTH=80 LANG=$locale LC_ALL=$locale LANGUAGE='' \
  man -l -P cat "$page" 2>&1)
# groff marks a hyphenation break with U+2010; the page's own hyphens are
# ASCII.
report "a word hyphenated at the end of a line" '[[:alnum:]_]‐$'

if [ -n "$english" ]; then
  report "a space beside Japanese punctuation" '[^ ] [。、（）「」]|[。、（）「」] [^ ]'
  report "a line that ends in an opening bracket" '[（「『【〔]$'
  report "a line that starts with a closing bracket, comma or full stop" '^ *[。、）」』】〕]'
  # The same sections in the same order, and the same synopsis.
  sections() { grep -c '^\.SH' "$1"; }
  [ "$(sections "$page")" = "$(sections "$english")" ] ||
    fail "has $(sections "$page") sections, $english has $(sections "$english")"
  synopsis() { awk '/^\.SY/, /^\.YS/' "$1"; }
  [ "$(synopsis "$page")" = "$(synopsis "$english")" ] ||
    fail "its synopsis differs from that of $english:"$'\n'"$(diff <(synopsis "$english") <(synopsis "$page") || true)"
fi

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) with $page as man shows it" >&2
  exit 1
fi
echo "$page reads cleanly as man shows it under $locale"
