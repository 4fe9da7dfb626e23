#!/usr/bin/env bash
# Installs what is missing, builds the editor and dotsign, its command-line
# companion (build/default/src/cli/dotsign), and starts the editor.
# The editor needs a graphical display: without one this says so, in the
# editor's own words, before it builds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The language the editor's messages take: Qt looks at LANGUAGE first.
  case "${LANGUAGE:-${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}}" in
    ja*) echo "dotsign-editor にはグラフィカルなディスプレイが必要です（DISPLAY も WAYLAND_DISPLAY も設定されていません）" >&2 ;;
    *) echo "dotsign-editor needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)" >&2 ;;
  esac
  exit 1
fi
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target dotsign-editor dotsign
exec build/default/src/editor/dotsign-editor
