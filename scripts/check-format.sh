#!/usr/bin/env bash
# Fails, naming each file, when a C or C++ source of the project is not as
# .clang-format at the root lays it out. `clang-format -i FILE` mends one.
# Debian's clang-format (14 on Debian 12) is the one this was settled with:
# another version may lay out a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: run scripts/install-deps.sh" >&2
  exit 1
fi

mapfile -d '' files < <(find src tests bench firmware \
  -path tests/mutants -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)

unformatted=()
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not laid out as .clang-format says (clang-format -i FILE mends it):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} sources laid out as .clang-format says"
