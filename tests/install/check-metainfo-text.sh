#!/usr/bin/env bash
# Checks that no Japanese text of the metainfo is broken over lines. A
# software centre joins a paragraph's lines with a space, which Japanese
# puts between no two words: a break after 赤、 shows as 「赤、 橙」.
#   check-metainfo-text.sh METAINFO
set -euo pipefail
metainfo=$1
# Each element in Japanese whose text, between its tags, holds a line break
# with something other than white space on both sides of it.
broken=$(LC_ALL=C.UTF-8 grep -Pzo '<([a-z]+) xml:lang="ja">\s*[^<]*?[^\s<][ \t]*\n\s*[^<\s][^<]*</\1>' \
  "$metainfo" | tr '\0' '\n' || true)
if [ -n "$broken" ]; then
  echo "FAIL: $metainfo breaks Japanese text over lines:" >&2
  echo "$broken" >&2
  exit 1
fi
echo "$metainfo keeps each Japanese text on one line"
