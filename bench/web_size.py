#!/usr/bin/env python3
"""What a browser build weighs as served (gzip) and what takes the space: the files, the WebAssembly module's
code and data sections, and the packed data by folder.

Usage: python3 bench/web_size.py BUILD_DIR
"""

import collections
import gzip
import json
import os
import sys


def gz(data):
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def wasm_sections(data):
    names = {1: "types", 2: "imports", 3: "functions", 7: "exports", 10: "code", 11: "data"}
    at = 8
    sizes = collections.Counter()
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        sizes[names.get(kind, "other")] += gz(data[at:at + size])
        at += size
    return sizes


def packed_files(build):
    """The packed data's files, as the generated loader lists them: (name, start, end)."""
    with open(os.path.join(build, "scooter.js"), encoding="utf-8") as f:
        text = f.read()
    start = text.index('{"files":')
    listing, _ = json.JSONDecoder().raw_decode(text[start:])
    return [(e["filename"], int(e["start"]), int(e["end"])) for e in listing["files"]]


def main(build):
    total = 0
    for name in ["scooter.wasm", "scooter.data", "scooter.js", "index.html"]:
        with open(os.path.join(build, name), "rb") as f:
            data = f.read()
        size = gz(data)
        total += size
        print(f"{name:14} {len(data) / 1e6:6.2f} MB raw, {size / 1e6:5.2f} MB gzip")
    print(f"{'total':14} {total / 1e6:20.2f} MB gzip")
    with open(os.path.join(build, "scooter.wasm"), "rb") as f:
        sections = wasm_sections(f.read())
    print("  wasm by section (gzip each): " + ", ".join(f"{k} {v / 1e6:.2f} MB" for k, v in sections.most_common(4)))
    with open(os.path.join(build, "scooter.data"), "rb") as f:
        data = f.read()
    folders = collections.Counter()
    for name, start, end in packed_files(build):
        parts = name.strip("/").split("/")
        folder = "fonts" if parts[0] == "usr" else "/".join(parts[:2])
        folders[folder] += gz(data[start:end])
    print("  data by folder (gzip each file): " + ", ".join(f"{k} {v / 1e6:.2f} MB" for k, v in folders.most_common(6)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: web_size.py BUILD_DIR")
    main(sys.argv[1])
