#!/usr/bin/env bash
# Makes hostile feeds for dotsign feed (small zips that multiply into many
# frames and files, millions of distinct headsigns, one trip of many stop
# headsigns, a header of very many columns) and prints, for each feed and
# each dotsign given, the exit status, the time, the peak memory (maximum
# resident set size) that `/usr/bin/time -v` measured, the files written
# and the last line of the messages.
#   bench/hostile-feeds.sh [DOTSIGN...]
# Without an argument it runs build/default's dotsign; CASES="a.zip b.zip"
# runs only those feeds. Needs python3 and
# the time package (/usr/bin/time); a run of an unbounded build writes
# over 1 GB.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time: apt-get install time" >&2; exit 1; }
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$here/../build/default/src/cli/dotsign")
for i in "${!programs[@]}"; do programs[$i]=$(realpath "${programs[$i]}"); done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import itertools, string, zipfile

def feed(name, routes, trips, stop_times, stops="stop_id,stop_name\nS,駅\n"):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for file, text in (("routes.txt", routes), ("trips.txt", trips),
                           ("stop_times.txt", stop_times), ("stops.txt", stops)):
            z.writestr(file, text)

routes = "route_id,route_short_name\nR,\n"
one_stop = "trip_id,stop_id,stop_sequence\n"

# 600 characters of efont-24 scroll through the sign in 128 + 14400 steps
# of a dot: 14528 frames a destination.
long_texts = ["あいうえおか"[i] * 600 for i in range(6)]
feed("six-long.zip", routes,
     "route_id,trip_id,trip_headsign\n" + "".join(f"R,T{i},{t}\n" for i, t in enumerate(long_texts)),
     one_stop + "".join(f"T{i},S,1\n" for i in range(6)))
# Nine destinations of 370 characters, 9008 frames each: each manifest
# within its limit, the files of all of them not.
nine = ["あいうえおかきくけ"[i] * 370 for i in range(9)]
feed("nine-scrolling.zip", routes,
     "route_id,trip_id,trip_headsign\n" + "".join(f"R,T{i},{t}\n" for i, t in enumerate(nine)),
     one_stop + "".join(f"T{i},S,1\n" for i in range(9)))
feed("one-long.zip", routes, f"route_id,trip_id,trip_headsign\nR,T0,{long_texts[0]}\n",
     one_stop + "T0,S,1\n")

# Four million trips, each with a headsign of its own.
feed("headsigns-4m.zip", routes,
     "route_id,trip_id,trip_headsign\n" + "".join(f"R,{i},h{i}\n" for i in range(4_000_000)),
     one_stop + "0,S,1\n")

# One trip whose stop headsign changes at every stop.
for n in (50_000, 100_000, 200_000, 400_000):
    feed(f"stop-headsigns-{n // 1000}k.zip", routes, "route_id,trip_id,trip_headsign\nR,T,\n",
         "trip_id,stop_id,stop_sequence,stop_headsign\n"
         + "".join(f"T,S,{i},h{i}\n" for i in range(n)))

# routes.txt with 152844 distinct column names, as short as they come, the
# header within a feed's row of 1 MiB.
alphabet = string.ascii_lowercase + string.digits
names = ["route_id", "route_short_name"]
for length in itertools.count(1):
    for letters in itertools.product(alphabet, repeat=length):
        if len(names) == 152_844:
            break
        names.append("".join(letters))
    if len(names) == 152_844:
        break
feed("wide-header.zip", ",".join(names) + "\n" + "R," + "," * (len(names) - 2) + "\n",
     "route_id,trip_id,trip_headsign\nR,T,x\n", one_stop + "T,S,1\n")
PY

printf '| feed | zip bytes | dotsign | exit | time | peak memory | files written | last message |\n'
printf '| --- | ---: | --- | --- | ---: | ---: | ---: | --- |\n'
cases=${CASES:-six-long.zip nine-scrolling.zip one-long.zip headsigns-4m.zip \
  stop-headsigns-50k.zip stop-headsigns-100k.zip stop-headsigns-200k.zip stop-headsigns-400k.zip \
  wide-header.zip}
for zip in $cases; do
  for dotsign in "${programs[@]}"; do
    rm -rf out
    set +e
    /usr/bin/time -v -o time.log "$dotsign" feed "$zip" -d out 2>err.log >/dev/null
    rc=$?
    set -e
    elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.log)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.log)
    files=$( [ -d out ] && find out -type f | wc -l || echo 0)
    message=$(tail -n 1 err.log | python3 -c 'import sys; print(sys.stdin.read().strip()[:160])')
    printf '| %s | %s | %s | %s | %s | %s MB | %s | %s |\n' "$zip" "$(stat -c %s "$zip")" \
      "$dotsign" "$rc" "$elapsed" "$((peak / 1024))" "$files" "$message"
  done
done
