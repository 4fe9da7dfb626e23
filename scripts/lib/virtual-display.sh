# shellcheck shell=bash
# Sourced by the screenshot scripts: checks for the X tools they use and
# starts a private Xvfb, setting DISPLAY and xvfb (its process id). The
# caller's EXIT trap stops it.
for tool in Xvfb import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done

start_virtual_display() {
  local displays
  displays=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$displays" >/dev/null 2>&1 &
  xvfb=$!  # for the caller's trap
  export xvfb
  for _ in $(seq 100); do [ -s "$displays" ] && break; sleep 0.1; done
  [ -s "$displays" ] || { rm -f "$displays"; echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(head -n1 "$displays")
  export DISPLAY
  rm -f "$displays"
}
