#!/usr/bin/env python3
"""Short runs of dotsign against `dotsign --version`, with the font cache
warm and cold: compose of the example route filled in for one row, and feed
of a small feed into a new folder and over the set it wrote. Each run is a
whole process; a run and a `--version` are started in turn, and each ratio
is the median of the ratios of such pairs. Cold is a new, empty cache
folder for every run (the `--version` beside it gets one too, so that both
pay for making it); warm is one cache folder that a first run filled.

  bench/font-cache-runs.py DOTSIGN FEED.zip [RUNS]

The files go under TMPDIR (else /var/tmp), on disk where that is a disk.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))


def timed(args, env):
    start = time.perf_counter()
    subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    dotsign, feed = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    scratch = tempfile.mkdtemp(prefix="font-cache-runs-", dir=os.environ.get("TMPDIR", "/var/tmp"))
    try:
        with open(os.path.join(here, "..", "examples", "route.toml"), encoding="utf-8") as f:
            route = f.read()
        for key, value in {"type_ja": "快速", "ja": "東京", "type_en": "Rapid",
                           "line_en": "Chuo Line", "en": "Tokyo"}.items():
            route = route.replace("{" + key + "}", value)
        layout = os.path.join(scratch, "one.toml")
        with open(layout, "w", encoding="utf-8") as f:
            f.write(route)
        warm = os.path.join(scratch, "warm")
        count = [0]

        def fresh(name):
            count[0] += 1
            return os.path.join(scratch, f"{name}-{count[0]}")

        def made(name):
            folder = fresh(name)
            os.mkdir(folder)
            return folder

        over = os.path.join(scratch, "over")
        commands = {
            "compose": lambda: [dotsign, "compose", layout, "-o", os.path.join(made("c"), "r.dat")],
            "feed, new folder": lambda: [dotsign, "feed", feed, "-d", fresh("f")],
            "feed, over its set": lambda: [dotsign, "feed", feed, "-d", over],
        }
        print("| run | cache warm | cache cold |")
        print("| --- | ---: | ---: |")
        for name, command in commands.items():
            cells = []
            for cold in (False, True):
                env = dict(os.environ)
                env["XDG_CACHE_HOME"] = warm
                subprocess.run(command(), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
                times, ratios = [], []
                for _ in range(runs):
                    if cold:
                        env["XDG_CACHE_HOME"] = fresh("cache")
                    own = timed(command(), env)
                    if cold:
                        env["XDG_CACHE_HOME"] = fresh("cache")
                    version = timed([dotsign, "--version"], env)
                    times.append(own)
                    ratios.append(own / version)
                cells.append(f"{statistics.median(times) * 1000:.0f} ms "
                             f"({statistics.median(ratios):.1f} x)")
            print(f"| `{name}` | {cells[0]} | {cells[1]} |")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


main()
