#!/usr/bin/env bash
# The whole-game figures of docs/performance.md in one command: builds the normal tree, runs the game benchmarks
# headless, then the heaviest level and the start-up rendered at 540x960 under Xvfb, then a peak-memory run of the
# binary, and prints the rows of the Game table.
# usage: bench/game.sh
# Environment: BENCH_CPUS (cores the rendered runs are pinned to, default 0,1), BENCH_HEADLESS_CPUS (cores the
# headless runs are pinned to; unpinned by default: the simulation is one thread), BENCH_JOBS (build jobs, 3),
# BENCH_OUT (folder of the raw results, build/bench-game).
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${BENCH_CPUS:-0,1}
out=${BENCH_OUT:-build/bench-game}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${BENCH_JOBS:-3}" --target scooter scooter_bench
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The software GL gets one rasteriser thread per core it is given.
on_display() { LP_NUM_THREADS=$(taskset -c "$cpus" nproc) xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
headless() {
  if [[ -n ${BENCH_HEADLESS_CPUS:-} ]]; then taskset -c "$BENCH_HEADLESS_CPUS" "$@"; else "$@"; fi
}

echo "== headless: every level, start-up, level replacement (cores ${BENCH_HEADLESS_CPUS:-any})"
headless build/scooter_bench --benchmark_filter='^BM_GameHeadless' \
  --benchmark_out="$out/headless.json" --benchmark_out_format=json

# The level whose ride costs most per frame is the one drawn.
heaviest=$(python3 bench/game_summary.py --heaviest "$out/headless.json")
echo "== rendered: level number $heaviest and start-up, 540x960 under Xvfb (cores $cpus)"
on_display taskset -c "$cpus" build/scooter_bench \
  --benchmark_filter="^BM_GameRendered(Level/level:$heaviest/|Startup)" \
  --benchmark_out="$out/rendered.json" --benchmark_out_format=json

echo "== peak memory: the binary plays every level in a row, headless"
levels=$(find assets/templates/levels -name '*.json' | wc -l)
headless /usr/bin/time -v -o "$out/memory-headless.txt" build/scooter --headless --autoplay \
  --levels "$levels" --seconds $((levels * 180)) --seed 1 --data-dir "$work/data" >"$out/memory-headless.log" 2>&1

echo "== Game table rows ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //');" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg))"
python3 bench/game_summary.py "$out"
