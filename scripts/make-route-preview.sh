#!/usr/bin/env bash
# Makes the example route's pictures: every destination of
# examples/destinations.csv through examples/route.toml, then a contact
# sheet of all their pages and an animated preview of one destination.
#   make-route-preview.sh [DOTSIGN [OUTDIR]]
# Defaults: the dotsign of the default build, and docs/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dotsign=${1:-$here/build/default/src/cli/dotsign}
out=${2:-$here/docs}

signs=$(mktemp -d)
trap 'rm -rf "$signs"' EXIT

"$dotsign" batch "$here/examples/route.toml" "$here/examples/destinations.csv" -d "$signs"

# Each destination's two pages side by side, two destinations a row, in the
# order of the list.
pages=()
while IFS=, read -r name _; do
  pages+=("$signs/$name-1.dat" "$signs/$name-2.dat")
done < <(tail -n +2 "$here/examples/destinations.csv")

mkdir -p "$out"
"$dotsign" sheet "${pages[@]}" --columns 4 --scale 2 -o "$out/route-sheet.png"
"$dotsign" animate "$signs/narita-airport.pages" --scale 4 -o "$out/route-preview.gif"
echo "wrote $out/route-sheet.png and $out/route-preview.gif"
