#!/usr/bin/env python3
"""Renders the moments of real runs (first pickup, each gate kind, a hit, a jump, a big crowd, the finish count-off,
the win screen, a divider and a fatal crash) into docs/screens/run-*.png.

Each run is played twice with a fixed step and seed: once without a window to write the trace, from which the frame
of every moment is read, then in a 540x960 window under Xvfb with a screenshot a few frames after each moment, so
the effect that answers it is on screen. The second run writes its trace too and must agree with the first on every
moment's frame, or the pictures would show something else.

usage: python3 tools/scenes/take_run_shots.py [BUILD_DIR]   (needs xvfb-run; take_screens.py calls it)
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from take_screens import OUT, ROOT, assets_with, half, read_png, write_png  # noqa: E402

COMMON = ["--fixed-dt", "0.0166667", "--seed", "7"]
START = '{"frame": 120, "click": "StartButton"}\n'


def first(events, test, after=-1):
    for e in events:
        if e["frame"] > after and test(e):
            return e["frame"]
    raise SystemExit("take_run_shots: a moment never happened in the run")


def autoplay_moments(events):
    """name -> (frame of the moment, frames after it to take the picture)."""
    def gate(op):
        return lambda e: e["event"] == "gate" and e.get("operation") == op

    # The count-off and the win screen of the level that first brings a full crowd in, the busiest ones.
    crowd = first(events, lambda e: e["event"] == "riders" and e["standing"] + e["hanging"] >= 20)
    finish = first(events, lambda e: e["event"] == "finish", crowd)
    return {
        "run-pickup": (first(events, lambda e: e["event"] == "pickup"), 6),
        "run-gate-plus": (first(events, gate("Plus")), 8),
        "run-gate-minus": (first(events, gate("Minus")), 8),
        "run-gate-multiply": (first(events, gate("Multiply")), 8),
        "run-hit": (first(events, lambda e: e["event"] == "obstacle" and e.get("type") == "Common"), 6),
        "run-jump": (first(events, lambda e: e["event"] == "jump"), 15),
        "run-land": (first(events, lambda e: e["event"] == "land"), 3),
        "run-crowd": (crowd, 20),
        "run-countoff": (finish, 90),
        "win": (first(events, lambda e: e["event"] == "state" and e.get("new") == "Finish", finish), 60),
    }


def idle_moments(events):
    """The built-in player keeps clear of unkind dividers, so a run nobody steers shows one, then its fatal wall."""
    return {
        "run-gate-divide": (first(events, lambda e: e["event"] == "gate" and e.get("operation") == "Divide"), 8),
        "run-crash": (first(events, lambda e: e["event"] == "obstacle" and e.get("type") == "Fatal"), 20),
    }


def read_trace(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def play(scooter, tmp, name, extra, moments_of, env):
    trace = os.path.join(tmp, name + "-trace.jsonl")
    subprocess.run([scooter, "--headless"] + COMMON + extra + ["--data-dir", os.path.join(tmp, name + "-a"),
                                                               "--trace", trace],
                   env=env, check=True, capture_output=True)
    moments = moments_of(read_trace(trace))
    shots = {n: (f + after, os.path.join(tmp, n + ".png")) for n, (f, after) in moments.items()}
    last = max(f for f, _ in shots.values())
    trace2 = os.path.join(tmp, name + "-trace2.jsonl")
    args = [scooter, "--window", "540x960", "--frames", str(last + 2)] + COMMON + extra + [
        "--data-dir", os.path.join(tmp, name + "-b"), "--trace", trace2]
    for frame, path in shots.values():
        args += ["--screenshot", "%d:%s" % (frame, path)]
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + args, check=True, capture_output=True)
    again = moments_of(read_trace(trace2))
    if again != moments:
        raise SystemExit("take_run_shots: the windowed run of %s differs from the headless one" % name)
    for n, (frame, path) in sorted(shots.items()):
        write_png(os.path.join(OUT, n + ".png"), half(read_png(path)))
        print("wrote", os.path.join("docs", "screens", n + ".png"), "frame", frame)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    scooter = os.path.join(build, "scooter")
    os.makedirs(OUT, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        play(scooter, tmp, "autoplay", ["--autoplay", "--levels", "15"], autoplay_moments, env)
        # Nobody steering on the third regular level rides through its divider into its fatal wall.
        script = os.path.join(tmp, "start.jsonl")
        with open(script, "w") as f:
            f.write(START)
        play(scooter, tmp, "idle", ["--levels", "1", "--input", script, "--assets", assets_with("level_03.json", tmp, test_data=False)],
             idle_moments, env)


if __name__ == "__main__":
    main()
