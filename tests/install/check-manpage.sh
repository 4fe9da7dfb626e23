#!/usr/bin/env bash
# Checks the manual page of dotsign: groff formats it without a warning,
# and, given the program, the page and the program describe the same
# commands and options. Every command in the page's synopsis must accept
# --help and know the options the synopsis gives it; every command and
# every long option that the program's help lists must be in the page.
#   check-manpage.sh PAGE.1 [DOTSIGN]
set -euo pipefail
page=$1
dotsign=${2:-}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(LC_ALL=C.UTF-8 groff -k -man -ww -z -Tutf8 "$page" 2>&1 || true)
[ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"

if [ -n "$dotsign" ]; then
  # The page's words as typed: roff's minus signs as hyphens, without font
  # changes or macro names, one synopsis (.SY ... .YS) per line.
  plain=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\~/ /g' -e 's/"//g' "$page")
  synopses=$(awk '/^\.SY/ {line = ""; open = 1; next}
                  /^\.YS/ {print line; open = 0; next}
                  open {sub(/^\.[A-Z]+ */, ""); line = line " " $0}' <<<"$plain")
  [ -n "$synopses" ] || fail "$page has no synopsis"

  documented=()
  while read -r command rest; do
    case $command in -*) continue ;; esac
    documented+=("$command")
    if ! help=$("$dotsign" "$command" --help 2>&1); then
      fail "'dotsign $command --help' fails: $help"
      continue
    fi
    for option in $(grep -oE '(^| |\[)--?[a-z][a-z-]*' <<<"$rest" | tr -d ' ['); do
      grep -qE -- "(^|[ ,])$option([ ,=<]|$)" <<<"$help" ||
        fail "the page gives 'dotsign $command' the option $option, which its help lacks"
    done
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
      grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$plain" ||
        fail "'dotsign $command' has the option $option, which the page does not describe"
    done
  done <<<"$synopses"

  # The commands of the program's own help: the indented words under
  # "Commands:", up to the next blank line.
  listed=$("$dotsign" --help | awk '/^Commands:/ {open = 1; next}
                                    open && /^$/ {exit}
                                    open && /^  [a-z]/ {print $1}')
  [ -n "$listed" ] || fail "'dotsign --help' lists no commands"
  for command in $listed; do
    printf '%s\n' "${documented[@]}" | grep -qxF "$command" ||
      fail "the page has no synopsis for 'dotsign $command'"
  done
fi

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) with $page" >&2
  exit 1
fi
echo "$page formats cleanly${dotsign:+ and agrees with $dotsign}"
