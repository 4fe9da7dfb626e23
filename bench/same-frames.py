#!/usr/bin/env python3
"""Checks that each scrolling destination of a feed plays the same frames
from its strips as from the frames an earlier build wrote.

  same-frames.py DOTSIGN BEFORE_DIR AFTER_DIR SCRATCH

For each NAME.pages in AFTER_DIR that stores a scroll (a line starting with
a tab), `DOTSIGN animate NAME.pages --frames` writes the frames it plays;
they must equal, in order, byte for byte and in duration, the files that
BEFORE_DIR/NAME.pages lists. Prints each difference, then one line:
"N of N equal".
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def manifest(path):
    """The (file, duration) lines of a frame-by-frame manifest."""
    lines = []
    with open(path, 'rb') as f:
        for raw in f.read().split(b'\n'):
            line = raw.strip()
            if not line:
                continue
            name, _, ms = line.rpartition(b' ')
            lines.append((name, int(ms)))
    return lines


def check(dotsign, before, after, scratch, name):
    out = os.path.join(os.fsencode(scratch), name)
    run = subprocess.run([dotsign, 'animate', os.path.join(after, name),
                          '--frames', out, '--scale', '1', '-o', out + b'.gif'],
                         capture_output=True)
    if run.returncode != 0:
        return '%s: animate failed: %s' % (name, run.stderr.decode(errors='replace'))
    played = manifest(os.path.join(out, b'frames.pages'))
    old = manifest(os.path.join(before, name))
    if len(played) != len(old):
        return '%s: %d frames, the earlier build wrote %d' % (name, len(played), len(old))
    for k, ((new_file, new_ms), (old_file, old_ms)) in enumerate(zip(played, old)):
        if new_ms != old_ms:
            return '%s: frame %d lasts %d ms, earlier %d' % (name, k + 1, new_ms, old_ms)
        with open(os.path.join(out, new_file), 'rb') as a, \
                open(os.path.join(before, old_file), 'rb') as b:
            if a.read() != b.read():
                return '%s: frame %d (%s) differs' % (name, k + 1, old_file)
    for f in os.listdir(out):
        os.remove(os.path.join(out, f))
    os.rmdir(out)
    os.remove(out + b'.gif')
    return None


def main():
    dotsign, before, after, scratch = sys.argv[1:5]
    os.makedirs(scratch, exist_ok=True)
    names = []
    for entry in os.listdir(os.fsencode(after)):
        if entry.endswith(b'.pages'):
            with open(os.path.join(os.fsencode(after), entry), 'rb') as f:
                if b'\n\tscroll ' in b'\n' + f.read():
                    names.append(entry)
    before, after = os.fsencode(before), os.fsencode(after)
    with ThreadPoolExecutor(max_workers=6) as pool:
        faults = [f for f in pool.map(lambda n: check(dotsign, before, after, scratch, n), names)
                  if f]
    for fault in faults:
        print(fault)
    print('%d of %d equal' % (len(names) - len(faults), len(names)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
