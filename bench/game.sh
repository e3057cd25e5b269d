#!/usr/bin/env bash
# The whole-game figures of docs/performance.md in one command, each printed with its target: builds the
# normal tree, runs the game benchmarks headless, then plays the game in windows under Xvfb with the software
# GL (llvmpipe) next to a peer 3D game (Debian's extremetuxracer, installed here for the benchmark alone) in
# the same run, and prints one table.
#   - uncapped frames per second on the heaviest level at 540x960, on two cores and on all, against the peer
#     at the same size in the same run (uncapped: the boot scene's target frame rate set to 0 in a copy of the
#     assets; the scene drawn at full scale);
#   - every level paced at 60 fps, 540x960 and 1080x1920 (the scene's scale following the frame time): frame
#     rate, the lowest 1-s frame count and the 99th-percentile frame interval per level;
#   - the time to the first frame shown against the peer's, and the start screen's interactive time after
#     the boot delay;
#   - the headless figures (bench/headless.sh, and bench/memory.sh for memory, when present: they print
#     their own rows).
# usage: bench/game.sh
# Environment: BENCH_CPUS (the two cores of the two-core runs, default 0,1), BENCH_HEADLESS_CPUS (cores the
# headless runs are pinned to; unpinned by default), BENCH_JOBS (build jobs, 3), BENCH_OUT (folder of the raw
# results, build/bench-game), BENCH_LEVELS (levels of the paced runs, default all), BENCH_UNCAPPED_SECONDS
# (game seconds of each uncapped run, default 30), BENCH_HEAVIEST (the saved level number of the level drawn
# uncapped; given, the headless benchmarks that find the heaviest level are not run).
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${BENCH_CPUS:-0,1}
out=${BENCH_OUT:-build/bench-game}
levels=${BENCH_LEVELS:-$(find assets/templates/levels -name '*.json' | wc -l)}
uncapped_seconds=${BENCH_UNCAPPED_SECONDS:-30}

# The benchmark's own tools: the peer, a key sender to start its race, ImageMagick for the screenshots.
need=()
[[ -x /usr/games/etr ]] || need+=(extremetuxracer)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
if ((${#need[@]})); then
  sudo=()
  [[ $(id -u) == 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y --no-install-recommends "${need[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${BENCH_JOBS:-3}" --target scooter scooter_bench
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/swap_times.so" bench/swap_times.c -ldl

headless() {
  if [[ -n ${BENCH_HEADLESS_CPUS:-} ]]; then taskset -c "$BENCH_HEADLESS_CPUS" "$@"; else "$@"; fi
}
# Runs "$@" on a virtual screen of $1 pixels with one rasteriser thread per core it may use ($2: cores or all).
on_screen() {
  local screen=$1 where=$2
  shift 2
  local threads pin=()
  if [[ $where == all ]]; then threads=$(nproc); else threads=$(taskset -c "$where" nproc); pin=(taskset -c "$where"); fi
  LP_NUM_THREADS=$threads xvfb-run -a -s "-screen 0 ${screen}x24" "${pin[@]}" "$@"
}

if [[ -z ${BENCH_HEAVIEST:-} ]]; then
  echo "== headless: every level, start-up, level replacement (cores ${BENCH_HEADLESS_CPUS:-any})"
  headless build/scooter_bench --benchmark_filter='^BM_GameHeadless' \
    --benchmark_out="$out/headless.json" --benchmark_out_format=json
fi
heaviest=${BENCH_HEAVIEST:-$(python3 bench/game_summary.py --heaviest "$out/headless.json")}

# A data folder whose saved level number picks the level, as the benchmarks' own games do.
data_at_level() {
  rm -rf "$1" && mkdir -p "$1"
  python3 - "$1" "$2" <<'EOF'
import sqlite3, sys
for name in ("progress.db", "progress.db.bak"):
    db = sqlite3.connect(f"{sys.argv[1]}/{name}")
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('Level', ?)", (int(sys.argv[2]),))
    db.commit()
EOF
}

# The same assets with the boot scene asking for no frame rate: the loop never waits.
cp -r assets "$work/uncapped"
python3 - "$work/uncapped/scenes/boot.json" <<'EOF'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
found = 0
for obj in scene["objects"]:
    for component in obj.get("components", []):
        if "_targetFramerate" in component:
            component["_targetFramerate"] = 0
            found += 1
assert found, "no target frame rate in the boot scene"
json.dump(scene, open(path, "w"))
EOF

# The peer: its race started from the menus by keys, its frames counted by the swap times of bench/swap_times.c.
peer() {
  local screen=$1 where=$2 swaps=$3 try
  # Under load the peer now and then hangs on its first frame and never takes the keys: such a run (a few
  # swaps where a race gives hundreds) is run again, up to three times.
  for try in 1 2 3; do
    peer_once "$screen" "$where" "$swaps"
    (( $(wc -l <"$swaps") > 100 )) && return
    echo "the peer drew $(($(wc -l <"$swaps") - 1)) frames: run again" >&2
  done
}
peer_once() {
  local screen=$1 where=$2 swaps=$3
  HOME="$work/peer-home" SWAP_TIMES="$swaps" WORK="$work" on_screen "$screen" "$where" bash -c '
    rm -rf "$HOME"; mkdir -p "$HOME/.etr"
    LD_PRELOAD="$WORK/swap_times.so" /usr/games/etr >"$WORK/peer.log" 2>&1 &
    pid=$!
    sleep 5
    for key in Return Return Return Return; do xdotool key $key; sleep 1.5; done
    sleep 12
    kill $pid; wait $pid 2>/dev/null || true'
}
# The game uncapped on the heaviest level, at full scale, its first frame shown timed from its start.
uncapped() {
  local where=$1 name=$2
  data_at_level "$work/data-$name" "$heaviest"
  on_screen 1280x1024 "$where" env SWAP_TIMES="$out/$name.start" LD_PRELOAD="$work/swap_times.so" \
    build/scooter --window 540x960 --render-scale 1 --autoplay --seed 1 --levels 1 --seconds "$uncapped_seconds" \
    --assets "$work/uncapped" --data-dir "$work/data-$name" --trace "$out/$name.trace" \
    --frame-times "$out/$name.frames" >"$out/$name.log" 2>&1
}

echo "== uncapped: level number $heaviest at 540x960 against the peer, cores $cpus, then all cores"
uncapped "$cpus" uncapped-2
peer 540x960 "$cpus" "$out/peer-2.swaps"
uncapped all uncapped-all
peer 540x960 all "$out/peer-all.swaps"

echo "== paced: $levels levels in a row at 540x960 and at 1080x1920, cores $cpus"
for size in 540x960 1080x1920; do
  rm -rf "$work/data-paced"
  on_screen 1280x2000 "$cpus" build/scooter --window "$size" --autoplay --seed 7 --levels "$levels" \
    --data-dir "$work/data-paced" --trace "$out/paced-$size.trace" --frame-times "$out/paced-$size.frames" \
    >"$out/paced-$size.log" 2>&1
done

load="load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== figures ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $load)"
python3 bench/game_figures.py "$out"
[[ -n ${BENCH_HEAVIEST:-} ]] || python3 bench/game_summary.py "$out"
# The headless and memory figures of their own scripts, when the tree has them.
for script in bench/headless.sh bench/memory.sh; do
  if [[ -f $script ]]; then bash "$script"; else echo "($script is not in this tree: its figures are not measured)"; fi
done
