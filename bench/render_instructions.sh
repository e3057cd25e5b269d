#!/usr/bin/env bash
# Instructions per frame of a rendering benchmark, all threads (the software rasteriser's included), counted
# by callgrind: unlike wall or CPU time they do not move with the host's load. Two runs of 10 and 40 frames;
# the difference leaves out start-up and shader compiling (Mesa's shader cache is off, so both compile alike).
#   bench/render_instructions.sh [BENCH_BINARY] [FILTER]
# Needs valgrind and xvfb-run; takes about four minutes.
set -euo pipefail
bin=${1:-build/scooter_bench}
filter=${2:-BM_RenderPrimitives/objects:1000/msaa:-1/shadows:1}
count() {
    SCOOTER_BENCH_FRAMES=$1 MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2 SDL_VIDEODRIVER=x11 \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        valgrind --tool=callgrind --smc-check=all-non-file --callgrind-out-file=/dev/null \
        "$bin" --benchmark_filter="$filter" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | sort -n | tail -1
}
few=$(count 10)
many=$(count 40)
awk -v few="$few" -v many="$many" -v f="$filter" \
    'BEGIN { printf "%s: %.1f million instructions a frame\n", f, (many - few) / 30e6 }'
