#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the
# normal build and under AddressSanitizer with UndefinedBehaviorSanitizer.
# The GUI tests need no display: they run on Qt's offscreen platform, and
# the few that start the real program bring their own virtual X server.
# Run as root, the normal build's install.AptInstall installs the .deb on
# this system with apt and removes it again (skipped where dotsign is
# installed already, and for any other user).
# The last lines sum both builds up, the very last one as
# "N passed, N failed, N skipped"; the exit status is 1 when a test of
# either build failed, and a build that fails ends the script at once.
# With --quick, both builds run only the tests not labelled slow, race,
# install or fuzz (the test presets quick and asan-quick), the set to run
# while working; CI runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
suffix=""
if [ "${1:-}" = "--quick" ]; then
  suffix="-quick"
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/test.sh [--quick]" >&2
  exit 2
fi
bash scripts/install-deps.sh

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
summaries=()
all_passed=0 all_failed=0 all_skipped=0
for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests"
  ctest --preset "$preset$suffix" | tee "$log" || status=1
  # ctest closes on "100% tests passed, 0 tests failed out of 2109" and
  # lists every skipped test as "  12 - name (Skipped)".
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
  if [ -z "$total" ]; then
    summaries+=("$preset: no test summary from ctest")
    status=1
    continue
  fi
  failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -n1)
  skipped=$(grep -c '^[[:space:]]*[0-9]* - .* (Skipped)$' "$log" || true)
  passed=$((total - failed - skipped))
  summaries+=("$preset: $passed passed, $failed failed, $skipped skipped")
  all_passed=$((all_passed + passed))
  all_failed=$((all_failed + failed))
  all_skipped=$((all_skipped + skipped))
done
echo "== summary"
joined=$(printf '%s; ' "${summaries[@]}")
echo "${joined%; }"
echo "$all_passed passed, $all_failed failed, $all_skipped skipped"
exit $status
