#!/usr/bin/env python3
"""Turns the raw results of bench/game.sh into the rows of the Game table of docs/performance.md.

usage: game_summary.py OUT_DIR            prints the table rows
       game_summary.py --heaviest FILE    prints the level number whose ride costs most per frame
"""
import json
import re
import sys
from pathlib import Path


def runs(path):
    data = json.loads(Path(path).read_text())
    return [b for b in data["benchmarks"] if not b.get("error_occurred")]


def level_of(bench):
    return int(re.search(r"level:(\d+)", bench["name"]).group(1))


def heaviest(levels):
    return max(levels, key=lambda b: b["update_median_ms"])


def verdict(ok):
    return "met" if ok else "**not met**"


def main(argv):
    if len(argv) == 3 and argv[1] == "--heaviest":
        levels = [b for b in runs(argv[2]) if b["name"].startswith("BM_GameHeadlessLevel/")]
        print(level_of(heaviest(levels)))
        return 0
    out = Path(argv[1])
    headless = runs(out / "headless.json")
    # The rendered and memory figures are other scripts' now; their raw results are read when present.
    rendered = runs(out / "rendered.json") if (out / "rendered.json").exists() else []
    levels = [b for b in headless if b["name"].startswith("BM_GameHeadlessLevel/")]
    heavy = heaviest(levels)
    slowest = min(levels, key=lambda b: b["x_realtime"])
    startup = next(b for b in headless if b["name"].startswith("BM_GameHeadlessStartup"))
    replace = next(b for b in headless if b["name"].startswith("BM_GameHeadlessLevelReplace"))
    drawn = next((b for b in rendered if b["name"].startswith("BM_GameRenderedLevel/")), None)
    drawn_startup = next((b for b in rendered if b["name"].startswith("BM_GameRenderedStartup")), None)
    memory_file = out / "memory-headless.txt"
    memory = re.search(r"Maximum resident set size \(kbytes\): (\d+)", memory_file.read_text()) \
        if memory_file.exists() else None
    binary_mb = int(memory.group(1)) / 1024 if memory else None
    unended = [b["label"].split()[0] for b in levels if not b["ended"]]
    lost = [b["label"].split()[0] for b in levels if b["ended"] and not b.get("won", 1)]

    def name(b):
        return b["label"].split()[0]

    rows = [
        ("Simulation per frame, heaviest level's ride (median / p99)", "< 1 ms median",
         f"game update {heavy['update_median_ms']:.2f} / {heavy['update_p99_ms']:.2f} ms; with the built-in player "
         f"{heavy['loop_median_ms']:.2f} / {heavy['loop_p99_ms']:.2f} ms wall, "
         f"{heavy['loop_cpu_median_ms']:.2f} / {heavy['loop_cpu_p99_ms']:.2f} ms CPU ({name(heavy)}) — "
         f"{verdict(heavy['update_median_ms'] < 1)}"),
        ("Headless speed, whole levels under the built-in player (slowest level)", "≥ 100× real time",
         f"{slowest['x_realtime']:.0f}× ({name(slowest)}; fastest {max(b['x_realtime'] for b in levels):.0f}×; "
         f"game update alone {slowest['x_realtime_game']:.0f}×) — {verdict(slowest['x_realtime'] >= 100)}"),
    ]
    if drawn:
        rows.append(("Rendered frames per second, 540×960, 2 cores (heaviest level)", "60 fps",
                     f"{drawn['fps']:.1f} fps over the level; ride frames {drawn['loop_median_ms']:.1f} / "
                     f"{drawn['loop_p99_ms']:.1f} ms median / p99 ({name(drawn)}) — {verdict(drawn['fps'] >= 60)}"))
    first = drawn_startup["median_ms"] if drawn_startup else startup["median_ms"]
    rows.append(("Start-up to the game scene's first frame (boot wait excluded)", "< 300 ms",
                 (f"{drawn_startup['median_ms']:.0f} ms in a window, " if drawn_startup else "") +
                 f"{startup['median_ms']:.0f} ms headless (medians) — {verdict(first < 300)}"))
    rows.append(("Level replacement (spawn + the frame that destroys the old one)", "< 10 ms",
                 f"{replace['median_ms']:.2f} ms median, {replace['max_ms']:.2f} ms max — "
                 f"{verdict(replace['max_ms'] < 10)}"))
    peak = [("binary, every level headless", binary_mb)] if binary_mb is not None else []
    if drawn:
        peak.append(("rendered benchmark process", drawn["peak_rss_mb"]))
    if peak:
        rows.append(("Peak memory (max RSS)", "< 250 MB",
                     ", ".join(f"{mb:.0f} MB {what}" for what, mb in peak) + " — " +
                     verdict(all(mb < 250 for _, mb in peak))))
    print("| What | Target | Result |")
    print("|---|---|---|")
    for what, target, result in rows:
        print(f"| {what} | {target} | {result} |")
    if unended:
        print(f"\nLevels that did not end under the built-in player: {', '.join(unended)} "
              "(timed to 20 game seconds after the ride).")
    if lost:
        print(f"\nLevels the built-in player lost (timed to the loss): {', '.join(lost)}.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
