#!/usr/bin/env bash
# Peak resident memory of the game binary over every level in a row: once headless (/usr/bin/time -v) and
# once in a 540x960 window under Xvfb, where the peak (VmHWM) and each level's own peak resident size are
# read from /proc, so growth after the first level shows. Prints one line per run and the windowed
# per-level figures.
# usage: bench/memory.sh [BINARY]   (default build/scooter)
# Environment: BENCH_CPUS (cores the windowed run is pinned to, default 0,1), BENCH_LEVELS (levels in a row,
# default: every shipped level), BENCH_OUT (folder of the raw results, build/bench-memory).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/scooter}
cpus=${BENCH_CPUS:-0,1}
out=${BENCH_OUT:-build/bench-memory}
levels=${BENCH_LEVELS:-$(find assets/templates/levels -name '*.json' | wc -l)}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/time -v -o "$out/headless.txt" "$bin" --headless --autoplay --levels "$levels" \
  --seconds $((levels * 180)) --fixed-dt 0.0166667 --seed 7 --data-dir "$work/headless" >/dev/null 2>&1
echo "headless, $levels levels: peak RSS $(awk '/Maximum resident/ {printf "%.1f", $6 / 1024}' "$out/headless.txt") MB"

# The windowed run is sampled four times a second; a level's end is read from the trace as it is written.
LP_NUM_THREADS=$(taskset -c "$cpus" nproc) xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c "$cpus" \
  "$bin" --autoplay --levels "$levels" --fixed-dt 0.0166667 --seed 7 --data-dir "$work/window" \
  --trace "$work/trace.jsonl" >/dev/null 2>&1 &
runner=$!
: >"$out/window-levels.txt"
peak=0
ended=0
levelPeak=0  # the highest resident size sampled since the last level ended
while kill -0 "$runner" 2>/dev/null; do
  # xvfb-run starts the game below a shell whose command line is the same: the game is the one by its name.
  pid=
  for p in $(pgrep -f -- "--data-dir $work/window" || true); do
    [[ $(cat "/proc/$p/comm" 2>/dev/null) == "$(basename "$bin" | cut -c1-15)" ]] && pid=$p
  done
  if [[ -n $pid && -r /proc/$pid/status ]]; then
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    ((${hwm:-0} > peak)) && peak=$hwm
    ((${rss:-0} > levelPeak)) && levelPeak=$rss
    now=$(grep -c '"event":"finish"' "$work/trace.jsonl" 2>/dev/null || true)
    if ((${now:-0} > ended)); then
      ended=$now
      echo "level $ended: peak $((levelPeak / 1024)) MB, RSS at its end $((rss / 1024)) MB, process peak so far $((peak / 1024)) MB" \
        >>"$out/window-levels.txt"
      levelPeak=$rss
    fi
  fi
  sleep 0.25
done
wait "$runner" || true
echo "window 540x960, $levels levels (cores $cpus): peak RSS $((peak / 1024)) MB"
cat "$out/window-levels.txt"
