#!/usr/bin/env python3
"""Plays the game in a window with SDL's disk audio driver and checks the sound it wrote against its trace.

Two runs under a virtual display, the built-in player playing:
  1. sound on: the output must rise above the music at the moments the trace says a sound was played, far more
     than it does at moments away from any sound; the music's own start lines the output up with the trace's
     clock. The run plays a copy of the assets whose music is turned down, so the effects stand clear of it.
  2. the sound switch saved off: the output must be silence from start to end.

sox turns the raw capture into a wave file and measures it. Exits 77 (skipped) without xvfb-run or sox.

usage: python3 tests/audio/sound_capture.py SCOOTER_BINARY
"""

import json
import math
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100  # what the game asks the device for: mono, 16-bit
WINDOW = 0.01  # seconds per level reading
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
# A frame late on a loaded machine puts the game's clock behind the device's; each sound is looked for this
# far either side of where the music's start puts it, and so is each moment it is compared with.
SLACK = (-0.1, 0.3)


def run(binary, work, seconds, sound_on):
    data = os.path.join(work, "data")
    raw = os.path.join(work, "out.raw")
    trace = os.path.join(work, "trace.jsonl")
    assets = os.path.join(work, "assets")
    shutil.copytree(ASSETS, assets)
    bank_path = os.path.join(assets, "audio", "bank.json")
    with open(bank_path) as f:
        bank = json.load(f)
    bank["music"]["volume"] = 0.1
    with open(bank_path, "w") as f:
        json.dump(bank, f)
    common = [binary, "--data-dir", data, "--seed", "7", "--assets", assets]
    if not sound_on:
        subprocess.run(common + ["--headless", "--frames", "2"], check=True, capture_output=True)
        with sqlite3.connect(os.path.join(data, "progress.db")) as db:
            db.execute("INSERT INTO prefs(key, value) VALUES('SoundEnabled', 0) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    # Real frame times, not a fixed step: the game's clock then keeps pace with the device's.
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + common + [
        "--autoplay", "--seconds", str(seconds), "--trace", trace]
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("the game failed (%d):\n%s" % (done.returncode, done.stdout + done.stderr))
    wav = os.path.join(work, "out.wav")
    subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", raw, wav],
                   check=True)
    stat = subprocess.run(["sox", wav, "-n", "stat"], capture_output=True, text=True).stderr
    with open(trace) as f:
        events = [json.loads(line) for line in f if line.strip()]
    return wav, stat, events


def levels(wav):
    """RMS of each WINDOW of the capture, as a fraction of full scale."""
    with wave.open(wav) as w:
        frames = w.readframes(w.getnframes())
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    n = int(RATE * WINDOW)
    out = []
    for i in range(0, len(samples) - n, n):
        chunk = samples[i:i + n]
        out.append(math.sqrt(sum(s * s for s in chunk) / n) / 32768.0)
    return out


def mean(levels_, start, end):
    a, b = max(0, int(start / WINDOW)), max(0, int(end / WINDOW))
    part = levels_[a:b]
    return sum(part) / len(part) if part else 0.0


def rise(levels_, at):
    """How much louder (in RMS of full scale) the output gets around `at`, at the best offset within SLACK."""
    best = -1.0
    for k in range(int(SLACK[0] / WINDOW), int(SLACK[1] / WINDOW) + 1):
        t = at + k * WINDOW
        best = max(best, mean(levels_, t, t + 0.12) - mean(levels_, t - 0.3, t - 0.05))
    return best


def check_sound_on(binary, work):
    wav, stat, events = run(binary, work, 24, True)
    print(stat.strip())
    lv = levels(wav)
    music_start = next(e["time"] for e in events if e["event"] == "level")
    onset = next(i for i, v in enumerate(lv) if v > 0.0005) * WINDOW
    # The output's clock runs from the device's opening; the trace's from the first frame.
    lag = onset - music_start
    sounds = [e for e in events if e["event"] == "sound"]
    print("capture %.1f s, music from %.2f s in the trace and %.2f s in the output (lag %.2f s), %d sounds"
          % (len(lv) * WINDOW, music_start, onset, lag, len(sounds)))
    # Sounds alone after a quiet stretch: a rise can only be told from the one before it.
    lone = [s for i, s in enumerate(sounds) if i == 0 or s["time"] - sounds[i - 1]["time"] > 0.4]
    # Moments well away from any sound, where only the music plays: its notes come and go too, but less.
    times = [s["time"] for s in sounds]
    quiet = [t / 10.0 for t in range(int(music_start * 10) + 5, int(events[-1]["time"] * 10))
             if all(abs(t / 10.0 - s) > 0.8 for s in times)]
    quiet_rises = sorted(rise(lv, t + lag) for t in quiet)
    music_p90 = quiet_rises[int(0.9 * (len(quiet_rises) - 1))] if quiet_rises else 0.0
    threshold = max(0.01, 2.0 * music_p90)
    risen = []
    for s in lone:
        r = rise(lv, s["time"] + lag)
        print("  %-12s at %6.2f s: +%.3f" % (s["name"], s["time"], r))
        if r > threshold:
            risen.append(s)
    print("%d of %d lone sounds rose by more than %.3f; the music alone rose by %.3f or less at 90%% of %d "
          "moments away from them" % (len(risen), len(lone), threshold, music_p90, len(quiet)))
    failures = []
    if len(lone) < 5 or len(quiet) < 5:
        failures.append("too few lone sounds (%d) or quiet moments (%d) to judge" % (len(lone), len(quiet)))
    if len(risen) < 0.8 * len(lone):
        failures.append("the output did not rise at the trace's sounds")
    return failures


def check_sound_off(binary, work):
    wav, stat, events = run(binary, work, 6, False)
    if any(e["event"] == "sound" for e in events):
        return ["sounds traced with the switch off"]
    peak = max(abs(v) for v in levels(wav)) if os.path.getsize(wav) > 44 else 0.0
    print("switch off: peak level %.5f over %.1f s" % (peak, os.path.getsize(wav) / 2 / RATE))
    return [] if peak == 0.0 else ["the switch off still made sound"]


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    if not shutil.which("xvfb-run") or not shutil.which("sox"):
        print("skipped: needs xvfb-run and sox")
        return 77
    binary = os.path.abspath(argv[0])
    failures = []
    with tempfile.TemporaryDirectory() as on, tempfile.TemporaryDirectory() as off:
        failures += check_sound_on(binary, on)
        failures += check_sound_off(binary, off)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
