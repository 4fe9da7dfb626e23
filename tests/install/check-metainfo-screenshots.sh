#!/usr/bin/env bash
# Checks that every screenshot the metainfo names is in the repository at
# the path its address on the main branch points to, has the size the
# metainfo gives, and shows the window alone, with no black screen
# background around it.
#   check-metainfo-screenshots.sh METAINFO SOURCE_DIR
set -euo pipefail
metainfo=$1 source_dir=$2
prefix=https://raw.githubusercontent.com/dotsign/dotsign/main/

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

images=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" || true)
[ -n "$images" ] || { echo "FAIL: $metainfo names no screenshot" >&2; exit 1; }
while IFS= read -r image; do
  url=$(sed -E 's|<image[^>]*>([^<]*)</image>|\1|' <<<"$image")
  case $url in
    "$prefix"*) path=${url#"$prefix"} ;;
    *) fail "$url is not a file of the repository's main branch"; continue ;;
  esac
  file=$source_dir/$path
  [ -f "$file" ] || { fail "$url points to $path, which the repository lacks"; continue; }
  size=$(identify -format '%wx%h' "$file")
  width=$(sed -nE 's/.* width="([0-9]+)".*/\1/p' <<<"$image")
  height=$(sed -nE 's/.* height="([0-9]+)".*/\1/p' <<<"$image")
  if [ -n "$width$height" ] && [ "${width}x${height}" != "$size" ]; then
    fail "$path is $size, the metainfo says ${width}x${height}"
  fi
  # Framed in black for a moment, so that trimming takes away black only:
  # the screen's background, not the window's own grey.
  trimmed=$(convert "$file" -bordercolor black -border 1 -trim -format '%wx%h' info:)
  if [ "$trimmed" = "$size" ]; then
    echo "$path: $size, no black border"
  else
    fail "$path ($size) has a black border around the window ($trimmed)"
  fi
done <<<"$images"

[ $failures -eq 0 ]
