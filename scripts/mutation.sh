#!/usr/bin/env bash
# Mutation testing: applies each mutant of tests/mutants/ in turn to a
# scratch copy of the source, builds it incrementally, runs the tests its
# header names (and the event fuzzer as CI runs it, for a mutant marked
# for it), and prints one table row per mutant: caught, missed, does not
# apply, does not build, or equivalent.
#
#   scripts/mutation.sh [--scratch DIR] [--jobs N] [--no-fuzz] [NAME...]
#
# NAME is a mutant's file name without .patch; none means all of them.
# The scratch copy (build/mutation unless --scratch says otherwise) and
# its build are kept between runs, so a second run builds only what a
# mutant touches. The work tree itself is never changed.
#
# A mutant is a unified diff against the source with a header before it:
#   Mutant: what the change does, in a line
#   Folder: the source folder it lives in (fileio, cli, ...)
#   Tests:  a ctest -R pattern of the tests that should see it
#   Skip:   a ctest -E pattern of slow tests among them that cannot (optional)
#   Fuzz:   yes, where the event fuzzer should see it (optional)
#   Equivalent: why no test can see it (optional; the mutant is not run)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$root/build/mutation"
jobs="$(nproc)"
fuzz=1
names=()
while (($#)); do
    case "$1" in
    --scratch) scratch="$(realpath -m "$2")"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-fuzz) fuzz=0; shift ;;
    -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "mutation.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
    esac
done

mutants="$root/tests/mutants"
if ((${#names[@]} == 0)); then
    for patch in "$mutants"/*.patch; do
        names+=("$(basename "$patch" .patch)")
    done
fi
for name in "${names[@]}"; do
    [[ -f "$mutants/$name.patch" ]] || { echo "mutation.sh: no mutant $name" >&2; exit 2; }
done

src="$scratch/src"
build="$scratch/build"
log="$scratch/logs"
mkdir -p "$src" "$log"
# git apply outside a repository applies to the folder it runs in; the
# ceiling keeps it from finding the work tree's repository above the
# scratch copy.
export GIT_CEILING_DIRECTORIES="$scratch"
export QT_QPA_PLATFORM=offscreen

# The scratch copy follows the work tree by content: a file that differs
# (a change since the last run, or a mutant an interrupted run left in
# place) is copied with a new time, so the build sees it.
(cd "$root" && git ls-files -co --exclude-standard) | grep -v '^build/' >"$scratch/files"
while IFS= read -r file; do
    [[ -f "$root/$file" ]] || continue
    if ! cmp -s "$root/$file" "$src/$file"; then
        mkdir -p "$(dirname "$src/$file")"
        cp "$root/$file" "$src/$file"
        chmod --reference="$root/$file" "$src/$file"
    fi
done <"$scratch/files"
(cd "$src" && find . -type f -printf '%P\n') | sort | comm -23 - <(sort "$scratch/files") |
    (cd "$src" && xargs -r -d '\n' rm -f)

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDOTSIGN_BUILD_BENCH=OFF -DDOTSIGN_PACKAGE_TESTS=OFF >"$log/configure.log"
fi
echo "== building the unchanged source" >&2
cmake --build "$build" -j "$jobs" >"$log/baseline-build.log" 2>&1 ||
    { echo "mutation.sh: the unchanged source does not build; see $log/baseline-build.log" >&2; exit 1; }

header() { # FIELD PATCH: the value of the header line "FIELD: value"
    sed -n "/^\(diff --git\|--- \)/q; s/^$1: *//p" "$2" | awk 'NR == 1'
}

applied=""
putBack() {
    if [[ -n "$applied" ]]; then
        (cd "$src" && git apply -R "$applied") || true
        applied=""
    fi
}
trap putBack EXIT

# The tests every mutant names must pass on the unchanged source, or a
# "caught" would say nothing.
patterns=()
for name in "${names[@]}"; do
    patch="$mutants/$name.patch"
    [[ -n "$(header Equivalent "$patch")" ]] && continue
    patterns+=("$(header Tests "$patch")")
done
if ((${#patterns[@]})); then
    union="$(IFS='|'; echo "${patterns[*]}")"
    echo "== the tests the mutants name, on the unchanged source" >&2
    ctest --test-dir "$build" -R "$union" -j "$jobs" --timeout 900 >"$log/baseline-tests.log" 2>&1 ||
        { echo "mutation.sh: tests fail on the unchanged source; see $log/baseline-tests.log" >&2; exit 1; }
fi

# Runs the fuzzer as CI does, MODE "offscreen" or "x11"; prints
# "caught STEPS SHRUNK SECONDS", "missed - - SECONDS" or, where it could
# not run, "no-run - - SECONDS".
runFuzzer() {
    local mode="$1" out="$2" args environment=(QT_QPA_PLATFORM=offscreen LC_ALL=C)
    if [[ "$mode" == x11 ]]; then
        args=(--x11 --seed 20261223 --steps 20000)
        environment=(LC_ALL=C)
    elif [[ "$mode" == de ]]; then
        # As CI's run where numbers are written with a comma.
        args=(--seed 20261224 --steps 10000)
        environment=(QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=)
    else
        args=(--seed 20261222 --steps 100000)
    fi
    local start=$SECONDS status=0
    timeout 1800 env "${environment[@]}" "$build/tests/fuzz/event_fuzz" "${args[@]}" >"$out" 2>&1 ||
        status=$?
    local seconds=$((SECONDS - start))
    if ((status == 0)); then
        echo "missed - - $seconds"
        return
    fi
    # A fuzzer that could not run (no Xvfb, a crash before its steps) has
    # caught nothing.
    if ! grep -q '^MISMATCH' "$out"; then
        echo "no-run - - $seconds"
        return
    fi
    local steps shrunk
    steps="$(sed -n 's/^seed [0-9]*\( on X11\)\{0,1\}: \([0-9]*\) steps in.*/\2/p' "$out" | awk 'NR == 1')"
    shrunk="$(sed -n 's/^shortest reproduction found (\([0-9]*\) of .*/\1/p' "$out" | awk 'NR == 1')"
    echo "caught ${steps:-?} ${shrunk:-?} $seconds"
}

printf '| mutant | folder | what it changes | result | seen by | fuzzer (steps to catch / shrunk / s) | X11 fuzzer | de_DE fuzzer |\n'
printf '| --- | --- | --- | --- | --- | --- | --- | --- |\n'
declare -A killed total
for name in "${names[@]}"; do
    patch="$mutants/$name.patch"
    folder="$(header Folder "$patch")"
    what="$(header Mutant "$patch")"
    tests="$(header Tests "$patch")"
    skip="$(header Skip "$patch")"
    equivalent="$(header Equivalent "$patch")"
    wantsFuzz="$(header Fuzz "$patch")"
    offscreen="-" x11="-" german="-" seenBy="-"
    row() { printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$folder" "$what" "$1" "$seenBy" "$offscreen" "$x11" "$german"; }
    if [[ -n "$equivalent" ]]; then
        seenBy="$equivalent"
        row "equivalent"
        continue
    fi
    total[$folder]=$((${total[$folder]:-0} + 1))
    if ! (cd "$src" && git apply --check "$patch" 2>"$log/$name.apply.log"); then
        row "does not apply"
        continue
    fi
    (cd "$src" && git apply "$patch")
    applied="$patch"
    echo "== $name" >&2
    if ! cmake --build "$build" -j "$jobs" >"$log/$name.build.log" 2>&1; then
        putBack
        row "does not build"
        continue
    fi
    result="missed"
    if ! ctest --test-dir "$build" -R "$tests" ${skip:+-E "$skip"} -j "$jobs" --timeout 900 \
        >"$log/$name.tests.log" 2>&1; then
        result="caught"
        seenBy="$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$log/$name.tests.log" | awk 'NR <= 3' | paste -sd ' ')"
        [[ -n "$seenBy" ]] || seenBy="(see $name.tests.log)"
    fi
    if [[ "$wantsFuzz" == yes ]] && ((fuzz)); then
        read -r verdict steps shrunk seconds < <(runFuzzer offscreen "$log/$name.fuzz.log")
        offscreen="$verdict $steps / $shrunk / $seconds"
        read -r verdict steps shrunk seconds < <(runFuzzer x11 "$log/$name.fuzz-x11.log")
        x11="$verdict $steps / $shrunk / $seconds"
        read -r verdict steps shrunk seconds < <(runFuzzer de "$log/$name.fuzz-de.log")
        german="$verdict $steps / $shrunk / $seconds"
        [[ "$offscreen" == caught* || "$x11" == caught* || "$german" == caught* ]] &&
            result="caught"
    fi
    putBack
    [[ "$result" == caught ]] && killed[$folder]=$((${killed[$folder]:-0} + 1))
    row "$result"
done

echo
printf '| folder | killed | of (not equivalent) |\n| --- | --- | --- |\n'
for folder in $(printf '%s\n' "${!total[@]}" | sort); do
    printf '| %s | %s | %s |\n' "$folder" "${killed[$folder]:-0}" "${total[$folder]}"
done
