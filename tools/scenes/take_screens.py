#!/usr/bin/env python3
"""Renders every screen of the game under a virtual display and writes half-size PNGs into docs/screens/.

The win and lose screens need a run that ends: those shots use a copy of the assets whose only level is one of the
test levels of tests/data/e2e/ (a multiplier row after the finish, a fatal wall), as the whole-game tests do.
Saved progress is set per shot to show the offer's and the road's looks.

Then take_run_shots.py adds the moments of real runs (run-*.png, win.png).

usage: python3 tools/scenes/take_screens.py [BUILD_DIR]   (needs xvfb-run)
"""

import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "docs", "screens")
START = '{"frame": 120, "click": "StartButton"}\n'

# name, test level or None, saved progress, scripted input, frame
SHOTS = [
    ("loading", None, {}, "", 40),
    ("start", None, {"Level": 2, "Coins": 640, "UpgradeElement": 1}, "", 130),
    ("start-too-dear", None, {"Level": 4, "Coins": 120, "UpgradeElement": 2, "HapticEnabled": 0,
                              "SoundEnabled": 0}, "", 130),
    ("start-max", None, {"Level": 6, "Coins": 4210, "UpgradeElement": 5}, "", 130),
    ("run", None, {}, START, 330),
    ("skins", None, {"Level": 2, "Coins": 400},
     '{"frame": 100, "click": "SkinButton"}\n{"frame": 110, "click": "SkinCard2"}\n', 135),
    ("skins-too-dear", None, {"Level": 4, "Coins": 120, "SkinsOwned": 0b1101, "SkinSelected": 2},
     '{"frame": 100, "click": "SkinButton"}\n{"frame": 110, "click": "SkinCard1"}\n', 135),
    ("run-skin", None, {"SkinsOwned": 0b100001, "SkinSelected": 5}, START, 170),
    ("win-coins", "e2e_track.json", {}, START, 1030),
    ("win-collect", "e2e_track.json", {}, START, 1090),
    ("lose", "e2e_fatal.json", {}, START, 460),
]


# ---- PNG in and out ----------------------------------------------------------------------------------------------

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB or RGBA"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for j in range(h):
        kind = raw[j * (stride + 1)]
        line = bytearray(raw[j * (stride + 1) + 1:(j + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, channels, rows


def half(image):
    w, h, ch, rows = image
    out = []
    for j in range(h // 2):
        r0, r1 = rows[2 * j], rows[2 * j + 1]
        line = bytearray()
        for i in range(w // 2):
            for k in range(3):
                o = 2 * i * ch + k
                line.append((r0[o] + r0[o + ch] + r1[o] + r1[o + ch] + 2) // 4)
        out.append(bytes(line))
    return w // 2, h // 2, out


def write_png(path, image):
    w, h, rows = image
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- runs ----------------------------------------------------------------------------------------------------

def assets_with(level, tmp, test_data=True):
    """A copy of the assets with `level` (under templates/levels/) the only level; with `test_data`, the test
    folder is laid over it first, as the whole-game tests run it."""
    assets = os.path.join(tmp, "assets-" + level.split(".")[0])
    if not os.path.isdir(assets):
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        overlay = os.path.join(ROOT, "tests", "data", "e2e")
        for folder, _, files in os.walk(overlay) if test_data else []:
            for name in files:
                if name.endswith(".json"):
                    rel = os.path.relpath(os.path.join(folder, name), overlay)
                    os.makedirs(os.path.dirname(os.path.join(assets, rel)), exist_ok=True)
                    shutil.copyfile(os.path.join(folder, name), os.path.join(assets, rel))
        path = os.path.join(assets, "scenes", "game.json")
        with open(path) as f:
            scene = json.load(f)
        for obj in scene["objects"]:
            for comp in obj.get("components", []):
                if comp["type"] == "LevelsContainer":
                    comp["_listTutors"] = comp["_listLevels"] = [{"template": "templates/levels/" + level}]
        with open(path, "w") as f:
            json.dump(scene, f)
    return assets


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    scooter = os.path.join(build, "scooter")
    os.makedirs(OUT, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        for name, level, progress, script, frame in SHOTS:
            data = os.path.join(tmp, "data-" + name)
            # One short run creates the progress store, then the shot's progress goes in.
            subprocess.run([scooter, "--headless", "--frames", "2", "--data-dir", data], env=env, check=True,
                           capture_output=True)
            db = sqlite3.connect(os.path.join(data, "progress.db"))
            for key, value in progress.items():
                db.execute("INSERT INTO prefs(key, value) VALUES(?, ?) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value", (key, value))
            db.commit()
            db.close()
            script_path = os.path.join(tmp, name + ".jsonl")
            with open(script_path, "w") as f:
                f.write(script)
            shot = os.path.join(tmp, name + ".png")
            args = [scooter, "--frames", str(frame + 2), "--fixed-dt", "0.0166667", "--seed", "7", "--data-dir", data,
                    "--input", script_path, "--screenshot", "%d:%s" % (frame, shot)]
            if level:
                args += ["--assets", assets_with(level, tmp)]
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + args, check=True,
                           capture_output=True)
            write_png(os.path.join(OUT, name + ".png"), half(read_png(shot)))
            print("wrote", os.path.join("docs", "screens", name + ".png"))
    # The moments of real runs, found from their traces.
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "take_run_shots.py"),
                    build], check=True)


if __name__ == "__main__":
    main()
