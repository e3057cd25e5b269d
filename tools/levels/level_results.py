#!/usr/bin/env python3
"""Plays every level of the road's first twenty numbers and prints the results table of docs/levels.md.

The built-in player plays them all in a row from fresh progress; each careless line plays each level alone,
from its level number: no input at all after the start button, or the finger held against the left or the
right side. A cell is the riders at the finish and the award, or "lost". The end-to-end test
tests/e2e/LevelsTableTest.cpp plays the same runs and holds the table to them.

Usage: tools/levels/level_results.py [BINARY]    (default: build/scooter)
"""

import json
import os
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = 20
RUN = ["--headless", "--fixed-dt", "0.0166667", "--seed", "7"]
# The start button at frame 120; the finger goes down once the camera has settled on the run.
START = [{"frame": 120, "click": "StartButton"}]
LINES = {
    "none": START,
    "left": START + [{"frame": 240, "down": [270, 700]}, {"frame": 242, "move": [150, 700]},
                     {"frame": 244, "move": [0, 700]}],
    "right": START + [{"frame": 240, "down": [270, 700]}, {"frame": 242, "move": [390, 700]},
                      {"frame": 244, "move": [539, 700]}],
}


def trace(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def results(events):
    """Per level in the trace: its template and its result (riders, award) or None when lost."""
    out, coins = [], 0
    for e in events:
        if e["event"] == "level":
            out.append([e["template"], None])
        elif e["event"] == "finish":
            # A finish with nobody left books nothing, and writes no new balance.
            out[-1][1] = (e["riders"], 0)
        elif e["event"] == "save" and e["key"] == "Coins" and out and out[-1][1]:
            out[-1][1] = (out[-1][1][0], e["value"] - coins)
            coins = e["value"]
    return out


def line_run(binary, number, line):
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        subprocess.run([binary, "--headless", "--frames", "2", "--data-dir", data], check=True, capture_output=True)
        db = sqlite3.connect(os.path.join(data, "progress.db"))
        db.execute("INSERT INTO prefs(key, value) VALUES('Level', ?) ON CONFLICT(key) DO UPDATE SET value = "
                   "excluded.value", (number,))
        db.commit()
        db.close()
        script = os.path.join(d, "input.jsonl")
        with open(script, "w") as f:
            f.write("".join(json.dumps(x) + "\n" for x in LINES[line]))
        subprocess.run([binary] + RUN + ["--levels", "1", "--frames", "9000", "--data-dir", data, "--input", script,
                                         "--trace", os.path.join(d, "trace.jsonl")], check=True, capture_output=True)
        return results(trace(os.path.join(d, "trace.jsonl")))[0][1]


def cell(result):
    return "lost" if result is None else f"{result[0]} ({result[1]})"


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "scooter")
    with tempfile.TemporaryDirectory() as d:
        subprocess.run([binary, "--autoplay", "--levels", str(LEVELS), "--data-dir", os.path.join(d, "data"),
                        "--trace", os.path.join(d, "trace.jsonl")] + RUN, check=True, capture_output=True)
        played = results(trace(os.path.join(d, "trace.jsonl")))
    with ThreadPoolExecutor(4) as pool:
        lines = {(n, k): pool.submit(line_run, binary, n, k) for n in range(LEVELS) for k in LINES}
    print("| # | Template | Built-in player | No input | Held left | Held right |")
    print("|---|---|---|---|---|---|")
    for n, (template, result) in enumerate(played):
        print(f"| {n + 1} | {template} | {cell(result)} | " + " | ".join(cell(lines[(n, k)].result()) for k in LINES)
              + " |")


if __name__ == "__main__":
    main()
