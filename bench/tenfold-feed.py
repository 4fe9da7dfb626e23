#!/usr/bin/env python3
"""Makes a feed of N times the destinations of a given GTFS feed, for
measuring dotsign feed at sizes no shared feed has.

    bench/tenfold-feed.py IN.zip OUT.zip [N]

Every route and its trips are copied N times (10 unless given), each copy
under its own route id and trip ids, and with a route_short_name of its
own: the copies' destinations are then told apart by their route as one
feed's lines of the same headsigns are, and each copy's are drawn and
written as the original's. Stops, stop times and translations are the
original's, the stop times repeated for each copy's trips. Nothing of the
input is kept in the repository: give it the feed you want to scale."""
import csv
import io
import sys
import zipfile


def rows(data):
    text = data.decode("utf-8-sig")
    reader = csv.reader(io.StringIO(text))
    header = [name.strip() for name in next(reader)]
    return header, list(reader)


def write(out, name, header, body):
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(body)
    out.writestr(name, buffer.getvalue())


def main():
    source, target = sys.argv[1], sys.argv[2]
    copies = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    with zipfile.ZipFile(source) as feed, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        names = {info.filename.split("/")[-1]: info.filename for info in feed.infolist()}
        tables = {name: rows(feed.read(path)) for name, path in names.items() if name.endswith(".txt")}
        header, routes = tables["routes.txt"]
        rid, short = header.index("route_id"), header.index("route_short_name") if "route_short_name" in header else None
        if short is None:
            header.append("route_short_name")
            short = len(header) - 1
            routes = [r + [""] for r in routes]
        body = []
        for k in range(copies):
            for r in routes:
                r = list(r) + [""] * (len(header) - len(r))
                r[rid] = f"{r[rid]}~{k}"
                r[short] = f"{r[short]}系{k}" if r[short] else f"系{k}"
                body.append(r)
        write(out, "routes.txt", header, body)
        header, trips = tables["trips.txt"]
        troute, tid = header.index("route_id"), header.index("trip_id")
        body = []
        for k in range(copies):
            for t in trips:
                t = list(t)
                t[troute] = f"{t[troute]}~{k}"
                t[tid] = f"{t[tid]}~{k}"
                body.append(t)
        write(out, "trips.txt", header, body)
        header, times = tables["stop_times.txt"]
        sid = header.index("trip_id")
        body = []
        for k in range(copies):
            for s in times:
                s = list(s)
                s[sid] = f"{s[sid]}~{k}"
                body.append(s)
        write(out, "stop_times.txt", header, body)
        for name, (header, body) in tables.items():
            if name not in ("routes.txt", "trips.txt", "stop_times.txt"):
                write(out, name, header, body)


if __name__ == "__main__":
    main()
