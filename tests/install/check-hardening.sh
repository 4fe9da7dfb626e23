#!/usr/bin/env bash
# Checks that the packaged programs carry Debian's hardening: every object
# compiled with fortified libc calls and the stack protector, and each
# program position-independent, with read-only relocations bound at start
# (RELRO and BIND_NOW), a stack protector and, where it calls a libc
# function that fortification can check, the checked __*_chk variant.
#   check-hardening.sh ROOT BUILD_LOG
set -euo pipefail
root=$1 log=$2

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The libc functions for which _FORTIFY_SOURCE has a checked variant that
# the compiler uses whenever it can (memcpy, memmove and memset are left
# out: they are checked only where the compiler knows the buffer's size).
checkable=$(tr ' ' '|' <<<"$(echo \
  asprintf confstr dprintf fgets fgetws fprintf fread fwprintf getcwd \
  gethostname getlogin_r gets getwd mbsnrtowcs mbsrtowcs mbstowcs mempcpy \
  poll ppoll pread pread64 printf ptsname_r read readlink readlinkat \
  realpath recv recvfrom snprintf sprintf stpcpy stpncpy strcat strcpy \
  strncat strncpy swprintf syslog ttyname_r vasprintf vdprintf vfprintf \
  vfwprintf vprintf vsnprintf vsprintf vswprintf vsyslog vwprintf wcpcpy \
  wcpncpy wcrtomb wcscat wcscpy wcsncat wcsncpy wcsnrtombs wcsrtombs \
  wcstombs wctomb wmempcpy wprintf)")

compiles=$(grep -E '(^|[ /])(c\+\+|g\+\+|cc|gcc) .* -c ' "$log" || true)
[ -n "$compiles" ] || fail "$log shows no compiler command"
count=$(grep -c . <<<"$compiles" || true)
before=$failures
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O2; do
  missing=$(grep -vcF -- " $flag " <<<"$compiles" || true)
  [ "$missing" -eq 0 ] || fail "$missing of $count compiler commands lack $flag"
done
[ $failures -ne $before ] || echo "all $count compiler commands use -D_FORTIFY_SOURCE=2 -fstack-protector-strong -O2"

for program in dotsign-editor dotsign; do
  bin=$root/usr/bin/$program
  [ -x "$bin" ] || { fail "no program $bin"; continue; }
  dynamic=$(readelf -W -d "$bin")
  headers=$(readelf -W -l "$bin")
  imports=$(readelf -W --dyn-syms "$bin" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')

  grep -qE '\(FLAGS\) +.*\bBIND_NOW\b|\(FLAGS_1\) +.*\bNOW\b' <<<"$dynamic" ||
    fail "$program: not linked with -z now (no BIND_NOW)"
  grep -qE '\(FLAGS_1\) +.*\bPIE\b' <<<"$dynamic" || fail "$program: not position-independent"
  grep -qw GNU_RELRO <<<"$headers" || fail "$program: no RELRO segment"
  grep -qx __stack_chk_fail <<<"$imports" || fail "$program: no stack protector"

  checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -vx __stack_chk_fail | tr '\n' ' ' || true)
  unchecked=$(grep -xE "$checkable" <<<"$imports" | tr '\n' ' ' || true)
  if [ -n "$unchecked" ] && [ -z "$checked" ]; then
    fail "$program: calls $unchecked without any fortified variant"
  fi
  [ $failures -ne 0 ] || echo "$program: BIND_NOW, PIE, RELRO, stack protector; fortified: ${checked:-none (it calls no function fortification checks)}"
done

[ $failures -eq 0 ] || { echo "$failures hardening problem(s)" >&2; exit 1; }
