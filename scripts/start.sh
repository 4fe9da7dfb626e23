#!/usr/bin/env bash
# Installs what is missing, builds the editor and dotsign, its command-line
# companion (build/default/src/cli/dotsign), and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target dotsign-editor dotsign
exec build/default/src/editor/dotsign-editor
