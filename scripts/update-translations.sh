#!/usr/bin/env bash
# Brings translations/*.ts up to date with the messages in the sources:
# new messages come in unfinished, vanished ones are kept, marked, for
# reference. Translate what is unfinished with Qt Linguist (Debian's
# linguist-qt6) or in the .ts file itself, then build: the .qm files are
# made from the .ts files and built into the programs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target update_translations

for ts in translations/*.ts; do
  unfinished=$(grep -c 'type="unfinished"' "$ts" || true)
  echo "$ts: $unfinished unfinished"
done
