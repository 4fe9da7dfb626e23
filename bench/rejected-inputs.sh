#!/usr/bin/env bash
# Makes hostile inputs for dotsign's readers (oversized files and pipes,
# image headers that declare huge or odd sizes, cut-off and damaged images)
# and prints, for each refusal, the exit status, the message and the peak
# memory (maximum resident set size) that `/usr/bin/time -v` measured, and
# whether the file that the command would have replaced is as it was.
#   bench/rejected-inputs.sh [BUILD_DIR]
# Needs python3 and the time package (/usr/bin/time).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/default}" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time: apt-get install time" >&2; exit 1; }
cmake --build "$build" --target dotsign >/dev/null
dotsign=$build/src/cli/dotsign
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import struct, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def png(width, height, idat):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + idat + chunk(b"IEND", b"")

def black_rows(width, height):
    return zlib.compress((b"\0" + bytes(3 * width)) * height, 9)

def write(name, data):
    with open(name, "wb") as f:
        f.write(data)

# A picture of the sign at the largest scale, 8192 x 2048, read as it is.
whole = black_rows(8192, 2048)
write("max-scale.png", png(8192, 2048, chunk(b"IDAT", whole)))
# The same cut off in the middle of its image data.
write("max-scale-truncated.png", png(8192, 2048, chunk(b"IDAT", whole))[: 33 + len(whole) // 2])
# One byte of its image data changed, the chunk's checksum left as it was.
damaged = bytearray(png(8192, 2048, chunk(b"IDAT", whole)))
damaged[33 + 8 + len(whole) // 2] ^= 0xFF
write("max-scale-bad-checksum.png", bytes(damaged))
# Image data that ends three quarters of the way, in whole chunks with
# correct checksums: only decoding finds it.
write("max-scale-short-data.png", png(8192, 2048, chunk(b"IDAT", whole[: 3 * len(whole) // 4])))
# Headers that declare sizes no picture of the sign has; the data is a stub.
stub = chunk(b"IDAT", zlib.compress(b"\0\0\0\0"))
write("scale-65.png", png(128 * 65, 32 * 65, stub))
write("scale-7812.png", png(128 * 7812, 32 * 7812, stub))
write("100000x100000.png", png(100000, 100000, stub))
write("2147483647x1.png", png(2**31 - 1, 1, stub))
# More bytes than any image of the sign needs, and no image at all.
with open("256MiB.png", "wb") as f:
    f.write(png(128, 32, chunk(b"IDAT", black_rows(128, 32))))
    f.truncate(256 << 20)
write("noise.png", bytes((i * 7919) % 251 for i in range(1 << 20)))
# A hex table padded with spaces to 64 MiB.
with open("64MiB.txt", "wb") as f:
    f.truncate(64 << 20)
PY
# Spaces, so the table is otherwise one the parser would take in.
tr '\0' ' ' <64MiB.txt >64MiB-spaces.txt && mv 64MiB-spaces.txt 64MiB.txt

# Runs one refusal: name, then the dotsign arguments (IN may be "<file" to
# feed it through a pipe). The output file holds "old" before and must
# still hold it after.
row() {
  local name=$1 input=$2
  shift 2
  printf 'old' >old.dat
  local log rc
  log=$(mktemp)
  set +e
  if [[ $input == \<* ]]; then
    cat "${input#<}" | /usr/bin/time -v -o "$log.time" "$dotsign" "$@" - -o old.dat 2>"$log"
  else
    /usr/bin/time -v -o "$log.time" "$dotsign" "$@" "$input" -o old.dat 2>"$log"
  fi
  rc=$?
  set -e
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log.time")
  local intact=no
  printf 'old' | cmp -s - old.dat && intact=yes
  printf '%-44s exit %d  %6.1f MB  old file intact: %-3s  %s\n' "$name" "$rc" \
    "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$intact" "$(head -c 150 "$log" | tr '\n' ' ')"
  rm -f "$log" "$log.time"
}

echo "input                                        outcome  peak RSS   file            message"
row "import: 64 MiB hex table file" 64MiB.txt import
row "import: 64 MiB hex table through a pipe" "<64MiB.txt" import
row "png: 256 MiB file" 256MiB.png png
row "png: 256 MiB through a pipe" "<256MiB.png" png
row "png: 1 MiB of noise, no image" noise.png png
row "png: header 8320 x 2080 (scale 65)" scale-65.png png
row "png: header 999936 x 249984 (scale 7812)" scale-7812.png png
row "png: header 100000 x 100000" 100000x100000.png png
row "png: header 2147483647 x 1" 2147483647x1.png png
row "png: 8192 x 2048 cut off in its data" max-scale-truncated.png png
row "png: 8192 x 2048, a changed byte in its data" max-scale-bad-checksum.png png
row "png: 8192 x 2048, its data ending at 3/4" max-scale-short-data.png png
echo
echo "for comparison, an image that is read (8192 x 2048, the largest scale):"
/usr/bin/time -f "  exit %x  %M KB" "$dotsign" png max-scale.png -o read.dat
if command -v convert >/dev/null; then
  # Other formats go through Qt's readers, which decode the whole image; a
  # JPEG cut short is filled in by its decoder and read.
  convert -size 8192x2048 xc:red max-scale.jpg
  head -c $(($(stat -c %s max-scale.jpg) * 2 / 3)) max-scale.jpg >max-scale-cut.jpg
  echo "a JPEG of 8192 x 2048, and the same cut off at 2/3:"
  /usr/bin/time -f "  exit %x  %M KB" "$dotsign" png max-scale.jpg -o read.dat
  /usr/bin/time -f "  exit %x  %M KB" "$dotsign" png max-scale-cut.jpg -o read.dat
fi
