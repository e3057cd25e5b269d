#!/usr/bin/env python3
"""Turns the windowed runs of bench/game.sh into the rows of the figures table of docs/performance.md, each
with its target.

usage: game_figures.py OUT_DIR

Reads from OUT_DIR: NAME.frames (the game's --frame-times: frame, when it ended on the monotonic clock, busy
ms, scene scale), NAME.trace (its --trace), NAME.start (when its process started and its buffer swaps) and
peer-*.swaps (the peer's start and buffer swaps), for NAME in uncapped-2, uncapped-all, paced-540x960,
paced-1080x1920.
"""
import json
import math
import sys
from pathlib import Path

BOOT_DELAY_S = 1.0  # the boot scene's loading screen time


def frames(path):
    rows = []
    for line in Path(path).read_text().split("\n"):
        if line.strip():
            f, t, busy, scale = line.split()
            rows.append((int(f), float(t), float(busy), float(scale)))
    return rows


def trace(path):
    return [json.loads(line) for line in Path(path).read_text().split("\n") if line.strip()]


def swaps(path):
    lines = [line for line in Path(path).read_text().split("\n") if line.strip()]
    start = next(float(line.split()[1]) for line in lines if line.startswith("start"))
    return start, [float(line) for line in lines if not line.startswith("start")]


def rate(times):
    return (len(times) - 1) / (times[-1] - times[0]) if len(times) > 1 and times[-1] > times[0] else 0.0


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))] if ordered else math.nan


def ride_fps(name, out):
    """Frames per second from the start of the ride to the finish line."""
    events = trace(out / f"{name}.trace")
    begin = next(e["frame"] for e in events if e["event"] == "state" and e["new"] == "ActionPhase")
    end = next((e["frame"] for e in events if e["event"] == "finish"), None)
    rows = frames(out / f"{name}.frames")
    times = [t for f, t, _, _ in rows if f >= begin and (end is None or f <= end)]
    return rate(times)


def peer_fps(path):
    """The peer's rate over its last six seconds: the race, past its menus and loading."""
    _, times = swaps(path)
    last = [t for t in times if t > times[-1] - 6.0]
    return rate(last)


def levels(name, out):
    """Per level: name, fps, lowest frame count of a whole second, p99 frame interval (ms), scales."""
    events = trace(out / f"{name}.trace")
    starts = [(e["frame"], e.get("template", str(e.get("number")))) for e in events if e["event"] == "level"]
    rows = frames(out / f"{name}.frames")
    result = []
    for i, (first, template) in enumerate(starts):
        end = starts[i + 1][0] if i + 1 < len(starts) else rows[-1][0] + 1
        part = [r for r in rows if first <= r[0] < end]
        if len(part) < 2:
            continue
        times = [r[1] for r in part]
        intervals = [b - a for a, b in zip(times, times[1:])]
        whole = int(times[-1] - times[0])
        counts = [sum(1 for t in times if times[0] + s <= t < times[0] + s + 1) for s in range(whole)]
        result.append((template, rate(times), min(counts) if counts else len(times),
                       percentile(intervals, 0.99) * 1000.0, min(r[3] for r in part), max(r[3] for r in part)))
    return result


def first_frame(name, out):
    """Seconds from the process's start to its first buffer swap (bench/swap_times.c catches SDL's), or, for
    a run without swaps in the file, to the end of its first frame."""
    start, shown = swaps(out / f"{name}.start")
    if shown:
        return shown[0] - start
    return frames(out / f"{name}.frames")[0][1] - start


def interactive_after_boot(name, out):
    """Wall seconds from the end of the boot delay (counted from the first frame shown) to the start screen
    taking input."""
    events = trace(out / f"{name}.trace")
    shown = next(e["frame"] for e in events if e["event"] == "state" and e["new"] == "Start")
    rows = frames(out / f"{name}.frames")
    at = next(t for f, t, _, _ in rows if f >= shown)
    return at - rows[0][1] - BOOT_DELAY_S


def verdict(ok):
    return "met" if ok else "**not met**"


def main(argv):
    out = Path(argv[1])
    rows = []
    for cores, name, peer in (("2 cores", "uncapped-2", "peer-2"), ("all cores", "uncapped-all", "peer-all")):
        ours = ride_fps(name, out)
        theirs = peer_fps(out / f"{peer}.swaps")
        need = 1.5 if name == "uncapped-2" else 1.0
        ratio = ours / theirs if theirs else math.nan
        capped = " (the peer at its own 60 fps limit)" if abs(theirs - 60.0) < 1.5 else ""
        rows.append((f"Uncapped fps, heaviest level's ride, 540×960, {cores}, against the peer",
                     f"≥ {need:.1f}× the peer",
                     f"{ours:.1f} fps against {theirs:.1f}{capped}: {ratio:.2f}× — {verdict(ratio >= need)}"))
    for size, extra in (("540x960", ""), ("1080x1920", "")):
        name = f"paced-{size}"
        per = levels(name, out)
        if not per:
            continue
        worst_min = min(per, key=lambda p: p[2])
        worst_p99 = max(per, key=lambda p: p[3])
        lowest_fps = min(per, key=lambda p: p[1])
        scales = (min(p[4] for p in per), max(p[5] for p in per))
        shown = size.replace("x", "×")
        if size == "540x960":
            rows.append((f"Paced 60 fps, {shown}, 2 cores: lowest 1-s frame count, every level", "≥ 58",
                         f"{worst_min[2]} ({worst_min[0]}) — {verdict(worst_min[2] >= 58)}"))
            rows.append((f"Paced 60 fps, {shown}, 2 cores: p99 frame interval, every level", "≤ 17.5 ms",
                         f"{worst_p99[3]:.1f} ms ({worst_p99[0]}) — {verdict(worst_p99[3] <= 17.5)}"))
        else:
            rows.append((f"Paced 60 fps, {shown}, 2 cores, dynamic scale: every level holds 60 fps",
                         "60 fps every level",
                         f"lowest level {lowest_fps[1]:.1f} fps ({lowest_fps[0]}), lowest 1-s count {worst_min[2]} "
                         f"({worst_min[0]}), p99 {worst_p99[3]:.1f} ms ({worst_p99[0]}) — "
                         f"{verdict(lowest_fps[1] >= 59.0 and worst_min[2] >= 58)}"))
        rows.append((f"… scene scale over the {shown} run", "(floor 0.4)", f"{scales[0]:.2f}–{scales[1]:.2f}"))
        rows.append((f"… per level, {shown}", "",
                     "; ".join(f"{p[0]} {p[1]:.1f} fps, min {p[2]}, p99 {p[3]:.1f} ms, scale {p[4]:.2f}–{p[5]:.2f}"
                               for p in per)))
    ours = first_frame("uncapped-2", out)
    theirs = swaps(out / "peer-2.swaps")
    theirs = theirs[1][0] - theirs[0]
    rows.append(("First frame shown after the process starts, 2 cores, against the peer", "≤ 1.0× the peer",
                 f"{ours:.3f} s against {theirs:.3f} s: {ours / theirs:.2f}× — {verdict(ours <= theirs)}"))
    after = interactive_after_boot("paced-540x960", out)
    rows.append(("Start screen interactive after the boot delay's end, 540×960, 2 cores", "≤ 0.3 s",
                 f"{after:.3f} s — {verdict(after <= 0.3)}"))
    print("| What | Target | Result |")
    print("|---|---|---|")
    for what, target, result in rows:
        print(f"| {what} | {target} | {result} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
