#!/usr/bin/env python3
"""Assembles the served page in a browser build's folder: index.html with the download sizes its progress bar
needs, the web app manifest and icon, a service worker whose cache is named after this build, and gzip copies
of the big files for the server to send to browsers that take them.

Usage: python3 web/make_site.py BUILD_DIR
"""

import gzip
import hashlib
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = ["scooter.js", "scooter.wasm", "scooter.data"]
PAGE = ["index.html", "manifest.webmanifest", "icon-512.png", "sw.js"]


def main(out):
    digest = hashlib.sha256()
    sizes = {}
    for name in GAME:
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            data = f.read()
        digest.update(data)
        sizes[name] = len(data)
        # Written only when the file changed, so a rebuild that changed nothing keeps its timestamps.
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        gz = path + ".gz"
        if not os.path.exists(gz) or open(gz, "rb").read() != packed:
            with open(gz, "wb") as f:
                f.write(packed)
    for name in PAGE:
        with open(os.path.join(HERE, name), "rb") as f:
            digest.update(f.read())

    with open(os.path.join(HERE, "index.html"), encoding="utf-8") as f:
        page = f.read().replace("@SIZES@", json.dumps(sizes, sort_keys=True))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@VERSION@", digest.hexdigest()[:16])
        worker = worker.replace("@FILES@", json.dumps(["./"] + GAME + PAGE[1:3]))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    for name in PAGE[1:3]:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(out, name))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_site.py BUILD_DIR")
    main(sys.argv[1])
