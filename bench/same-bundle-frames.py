#!/usr/bin/env python3
"""Checks that the firmware's bundle reader plays every destination of a
set as animate plays its manifest.

  same-bundle-frames.py DOTSIGN READER_FRAMES_DIR LISTING SET_DIR SCRATCH

LISTING is what dsbundle-frames printed ("CODE FRAMES NAME" a line) and
READER_FRAMES_DIR holds its CODE.frames files (each frame a 4-byte
little-endian duration and 1024 bytes of dot data). For each destination,
`DOTSIGN animate SET_DIR/NAME.pages --frames` writes the frames it plays;
they must equal the reader's, in order, byte for byte and in duration.
Prints each difference, then one line: "N of N destinations equal, F frames".
"""
import os
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def reader_frames(path):
    with open(path, 'rb') as f:
        data = f.read()
    frames = []
    for at in range(0, len(data), 1028):
        (ms,) = struct.unpack_from('<I', data, at)
        frames.append((ms, data[at + 4:at + 1028]))
    return frames


def animate_frames(dotsign, manifest, out):
    run = subprocess.run([dotsign, 'animate', manifest, '--frames', out, '--scale', '1',
                          '-o', out + '.gif'], capture_output=True)
    if run.returncode != 0:
        raise RuntimeError('animate failed: ' + run.stderr.decode(errors='replace'))
    frames = []
    with open(os.path.join(out, 'frames.pages'), 'rb') as f:
        for raw in f.read().split(b'\n'):
            line = raw.strip()
            if not line:
                continue
            name, _, ms = line.rpartition(b' ')
            with open(os.path.join(os.fsencode(out), name), 'rb') as dat:
                frames.append((int(ms), dat.read()))
    return frames


def check(dotsign, reader_dir, set_dir, scratch, code, name):
    try:
        played = animate_frames(dotsign, os.path.join(set_dir, name + '.pages'),
                                os.path.join(scratch, code))
    except RuntimeError as error:
        return '%s %s: %s' % (code, name, error), 0
    read = reader_frames(os.path.join(reader_dir, code + '.frames'))
    if len(read) != len(played):
        return '%s %s: the reader plays %d frames, animate %d' % (code, name, len(read),
                                                                  len(played)), 0
    for k, ((rms, rdots), (ams, adots)) in enumerate(zip(read, played)):
        if rms != ams:
            return '%s %s: frame %d lasts %d ms, animate %d' % (code, name, k + 1, rms, ams), 0
        if rdots != adots:
            return '%s %s: frame %d differs' % (code, name, k + 1), 0
    return None, len(read)


def main():
    dotsign, reader_dir, listing, set_dir, scratch = sys.argv[1:6]
    destinations = []
    with open(listing, encoding='utf-8') as f:
        for line in f:
            code, _, rest = line.rstrip('\n').partition(' ')
            _, _, name = rest.partition(' ')
            destinations.append((code, name))
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        results = list(pool.map(lambda d: check(dotsign, reader_dir, set_dir, scratch, *d),
                                destinations))
    faults = [fault for fault, _ in results if fault]
    for fault in faults:
        print(fault)
    print('%d of %d destinations equal, %d frames' % (len(destinations) - len(faults),
                                                      len(destinations),
                                                      sum(n for _, n in results)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
