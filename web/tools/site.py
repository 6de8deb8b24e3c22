#!/usr/bin/env python3
"""Lays out the site folder: copies each file in, and beside each file a host may send
compressed, a gzip (.gz) and, where Python has brotli, a brotli (.br) copy, written only
when smaller. A copy that is already up to date is left alone.

    site.py SITE FILE...
"""
import gzip
import os
import shutil
import sys

try:
    import brotli
except ImportError:  # python3-brotli missing: gzip copies only
    brotli = None

COMPRESSED = (".html", ".js", ".css", ".wasm", ".data", ".svg", ".json")


def up_to_date(target, source):
    return os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source)


def write_if_smaller(path, data, size):
    if len(data) < size:
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
    elif os.path.exists(path):
        os.remove(path)


def main(argv):
    if len(argv) < 2:
        print("usage: site.py SITE FILE...", file=sys.stderr)
        return 2
    site = argv[0]
    os.makedirs(site, exist_ok=True)
    for source in argv[1:]:
        target = os.path.join(site, os.path.basename(source))
        if up_to_date(target, source):
            continue
        shutil.copyfile(source, target)
        if not target.endswith(COMPRESSED):
            continue
        with open(target, "rb") as f:
            data = f.read()
        # mtime 0: the same input gives the same bytes.
        write_if_smaller(target + ".gz", gzip.compress(data, 9, mtime=0), len(data))
        if brotli is not None:
            write_if_smaller(target + ".br", brotli.compress(data, quality=11), len(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
