#!/usr/bin/env bash
# The browser build's figures of docs/performance.md in one command, beside the desktop build's: download size
# (gzip as served, and what takes the space), start-up and frames per second in headless Chromium, and the
# simulation's cost per frame in WebAssembly and natively. Everything runs pinned to the same cores.
# usage: bench/web.sh
# Environment: BENCH_CPUS (default 0,1), BENCH_RUNS (runs of each browser figure, default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${BENCH_CPUS:-0,1}
runs=${BENCH_RUNS:-3}

bash scripts/web.sh --build-only >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${BENCH_JOBS:-3}" --target scooter scooter_bench >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

echo "== download (gzip, as served)"
python3 bench/web_size.py build-web

# The heaviest level is the one the desktop figures name (bench/game.sh); its saved progress is made by playing
# the levels before it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
heaviest=${BENCH_LEVEL:-12}
build/scooter --headless --autoplay --levels "$heaviest" --fixed-dt 0.0166667 --seed 7 --data-dir "$work/save" >/dev/null

echo "== browser and desktop, cores $cpus"
taskset -c "$cpus" node bench/web_figures.mjs build/scooter "$work/save" "$runs"

# The page gets one frame per display refresh, so its frames start after idle gaps; the desktop figure is taken
# both at that rhythm (the like-for-like one) and back to back (the desktop benchmark's own loop).
for period in 16.667 0; do
    echo "== desktop simulation per frame, the same level headless (cores $cpus, frame period ${period} ms)"
    BENCH_FRAME_PERIOD_MS=$period taskset -c "$cpus" build/scooter_bench \
        --benchmark_filter="^BM_GameHeadlessLevel/level:$heaviest/" --benchmark_format=json 2>/dev/null |
        python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
label, loop, update = b["label"], b["loop_median_ms"], b["update_median_ms"]
print(f"{label}: loop median {loop:.3f} ms, update median {update:.3f} ms")'
done
