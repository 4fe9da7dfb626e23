#!/usr/bin/env bash
# Checks the Depends and Recommends fields of a .deb against this Debian
# system's package lists: every entry must have an alternative that apt can
# install, in a version that satisfies the entry. With --owner-of FILE, the
# package that ships FILE on this system must be among the Depends; with
# --recommended-owner-of FILE, among the Recommends; with --font-family
# NAME, one of the Depends must ship a font of that family.
#   check-depends.sh PACKAGE.deb [--owner-of FILE]... [--recommended-owner-of FILE]...
#                    [--font-family NAME]...
set -euo pipefail

deb=$1
shift
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
[ -n "$depends" ] || { echo "FAIL: $deb has no Depends" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The version apt would install, else the installed one, else nothing.
available_version() {
  local v
  v=$(apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" {print $2}')
  if [ -z "$v" ] || [ "$v" = "(none)" ]; then
    v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  fi
  echo "$v"
}

# "name", "name (>= 1.0)" or "name:any (<< 2)": resolvable here?
resolves() {
  local entry=$1 name op version have
  name=$(sed -E 's/^ *([^ (:]+).*/\1/' <<<"$entry")
  have=$(available_version "$name")
  [ -n "$have" ] || return 1
  if [[ $entry =~ \((<<|<=|=|>=|>>)\ *([^\)]+)\) ]]; then
    op=${BASH_REMATCH[1]} version=${BASH_REMATCH[2]}
    case $op in '<<') op=lt ;; '<=') op=le ;; '=') op=eq ;; '>=') op=ge ;; '>>') op=gt ;; esac
    dpkg --compare-versions "$have" "$op" "$version" || return 1
  fi
  echo "  $entry: $name $have"
}

# Checks one relation field and prints the names of all its alternatives.
check_field() {
  local field=$1 value=$2 entry alt ok
  local -a entries alternatives
  [ -n "$value" ] || return 0
  IFS=',' read -ra entries <<<"$value"
  for entry in "${entries[@]}"; do
    entry=${entry# }
    IFS='|' read -ra alternatives <<<"$entry"
    ok=no
    for alt in "${alternatives[@]}"; do
      sed -E 's/^ *([^ (:]+).*/\1/' <<<"$alt" >>"$names_file.$field"
      if resolves "${alt# }"; then ok=yes; break; fi
    done
    [ $ok = yes ] || fail "$field: nothing here satisfies '$entry'"
  done
}

names_file=$(mktemp)
trap 'rm -f "$names_file".*' EXIT
: >"$names_file.Depends"
: >"$names_file.Recommends"
echo "Depends: $depends"
check_field Depends "$depends"
echo "Recommends: ${recommends:-(none)}"
check_field Recommends "$recommends"
mapfile -t names <"$names_file.Depends"
mapfile -t recommended <"$names_file.Recommends"

is_dependency() {
  local n
  for n in "${names[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

is_recommended() {
  local n
  for n in "${recommended[@]}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

while [ $# -gt 0 ]; do
  case $1 in
    --owner-of)
      owner=$(dpkg -S "$2" 2>/dev/null | head -n1 | cut -d: -f1 || true)
      if [ -z "$owner" ]; then
        fail "no installed package ships $2"
      elif is_dependency "$owner"; then
        echo "  $2 comes with $owner"
      else
        fail "$2 comes with $owner, which is not in Depends"
      fi
      shift 2
      ;;
    --recommended-owner-of)
      owner=$(dpkg -S "$2" 2>/dev/null | head -n1 | cut -d: -f1 || true)
      if [ -z "$owner" ]; then
        fail "no installed package ships $2"
      elif is_recommended "$owner"; then
        echo "  $2 comes with $owner, which is recommended"
      else
        fail "$2 comes with $owner, which is not in Recommends"
      fi
      shift 2
      ;;
    --font-family)
      found=
      for n in "${names[@]}"; do
        while IFS= read -r font; do
          if fc-scan --format '%{family}\n' "$font" 2>/dev/null | tr ',' '\n' | grep -qxF "$2"; then
            found="$n ($font)"
            break 2
          fi
        done < <(dpkg -L "$n" 2>/dev/null | grep -E '\.(ttf|otf|ttc|pcf|pcf\.gz|bdf)$' || true)
      done
      if [ -n "$found" ]; then
        echo "  the font family $2 comes with $found"
      else
        fail "no package in Depends ships the font family $2"
      fi
      shift 2
      ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

if [ $failures -gt 0 ]; then
  echo "$failures problem(s) with the dependencies of $deb" >&2
  exit 1
fi
echo "every dependency of $deb resolves"
