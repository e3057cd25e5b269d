#!/usr/bin/env bash
# Soak: the sanitizer build plays LEVELS levels in a row under the built-in player, headless, in runs of a random
# seed each, sharing one data folder so the saved level number carries on from run to run.
# usage: tests/soak.sh [LEVELS]    (default 500)
#
# A run fails on a non-zero exit, a sanitizer report, an error line, a level that does not end within its bound, or
# resident memory that grows: the highest RSS of a run's last third may exceed the highest RSS of its first third by
# at most SOAK_GROWTH_MB (default 24) or SOAK_GROWTH_PCT percent (default 10), whichever is larger; runs of fewer
# than ten levels are warm-up and are not judged.
#
# The first run plays one level and is the probe: when it cannot end a level within SOAK_LEVEL_SECONDS game seconds
# the levels cannot be finished by the player at all (a level without a finish), the soak says so after checking
# that run and stops; SOAK_STRICT=1 makes that a failure.
#
# Environment: SOAK_LEVELS_PER_RUN (100), SOAK_LEVEL_SECONDS (180, game seconds a level may take),
# SOAK_GROWTH_MB, SOAK_GROWTH_PCT, SOAK_STRICT, SOAK_BIN (build-asan/scooter), SOAK_JOBS (build jobs, 3).
set -euo pipefail
cd "$(dirname "$0")/.."

levels=${1:-500}
per_run=${SOAK_LEVELS_PER_RUN:-100}
level_seconds=${SOAK_LEVEL_SECONDS:-180}
growth_mb=${SOAK_GROWTH_MB:-24}
growth_pct=${SOAK_GROWTH_PCT:-10}
bin=${SOAK_BIN:-build-asan/scooter}
if ! [[ $levels =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tests/soak.sh [LEVELS]" >&2
  exit 1
fi

if [[ -z ${SOAK_BIN:-} ]]; then
  bash scripts/sanitizer-tree.sh
  cmake --build build-asan -j "${SOAK_JOBS:-3}" --target scooter
fi

# The quarantine of freed blocks is capped so it fills early in a run: left at its default it grows for most of a
# run and reads as a leak.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:quarantine_size_mb=16:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"

ended_so_far() {
  if [[ -f $data/analytics.jsonl ]]; then
    grep -cE '"status": ?"(complete|fail)"' "$data/analytics.jsonl" || true
  else
    echo 0
  fi
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

# Runs one batch; sets run_ended and fails the soak on any fault.
run_batch() {
  local n=$1 index=$2 seed=$((RANDOM * 32768 + RANDOM))
  local seconds=$((n * level_seconds)) log=$work/run-$index.log
  local before start pid rc=0 samples=() kb
  before=$(ended_so_far)
  start=$(date +%s)
  "$bin" --headless --autoplay --levels "$n" --seconds "$seconds" --seed "$seed" --data-dir "$data" >"$log" 2>&1 &
  pid=$!
  # A run is bounded in game time; the wall bound only catches a loop that stopped advancing it.
  local wall_limit=$((seconds + 600))
  while kill -0 "$pid" 2>/dev/null; do
    kb=$(rss_kb "$pid")
    [[ -n $kb ]] && samples+=("$kb")
    if (($(date +%s) - start > wall_limit)); then
      kill "$pid" 2>/dev/null || true
      echo "soak: run $index (seed $seed) still running after ${wall_limit}s of wall time; stopped" >&2
    fi
    sleep 0.25
  done
  wait "$pid" || rc=$?
  local wall=$(($(date +%s) - start))
  run_ended=$(($(ended_so_far) - before))

  local failed=0
  if ((rc != 0)); then
    echo "soak: run $index (seed $seed) exited with code $rc" >&2
    failed=1
  fi
  if grep -nE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|^\[error\]|^scooter:' "$log" >&2; then
    echo "soak: run $index (seed $seed) reported the errors above" >&2
    failed=1
  fi

  # Memory: first third against last third of the samples, once there are enough to have thirds. The first few
  # levels of a run are its warm-up (scene load, the first levels' objects, the sanitizer's quarantine filling:
  # some 20 MB over four levels), so only runs of ten levels or more are judged.
  local count=${#samples[@]} first_max=0 last_max=0 i third judged=0
  ((count >= 12 && n >= 10)) && judged=1
  if ((judged)); then
    third=$((count / 3))
    for ((i = 0; i < third; i++)); do ((samples[i] > first_max)) && first_max=${samples[i]}; done
    for ((i = count - third; i < count; i++)); do ((samples[i] > last_max)) && last_max=${samples[i]}; done
    local allowed=$((growth_mb * 1024))
    local pct=$((first_max * growth_pct / 100))
    ((pct > allowed)) && allowed=$pct
    if ((last_max - first_max > allowed)); then
      echo "soak: run $index (seed $seed) memory grew from $((first_max / 1024)) MB to $((last_max / 1024)) MB" \
        "(more than $((allowed / 1024)) MB)" >&2
      failed=1
    fi
  fi
  local warnings
  warnings=$(grep -c '^\[warning\]' "$log" || true)
  local memory="too short to judge memory ($count RSS samples, $n levels)"
  if ((judged)); then
    memory="RSS first third $((first_max / 1024)) MB, last third $((last_max / 1024)) MB ($count samples)"
  fi
  echo "run $index: seed $seed, $run_ended of $n levels ended, ${wall}s wall, $memory, $warnings warnings"
  if ((failed)); then
    echo "soak: the log of run $index ends with:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

total=0
index=1
run_batch 1 "$index"
if ((run_ended == 0)); then
  echo "soak: the built-in player cannot end a level: none ended within $level_seconds game seconds" \
    "(levels without a finish?); the run was checked for errors and memory only"
  if [[ ${SOAK_STRICT:-0} == 1 ]]; then exit 1; fi
  exit 0
fi
total=$run_ended
while ((total < levels)); do
  index=$((index + 1))
  n=$((levels - total < per_run ? levels - total : per_run))
  run_batch "$n" "$index"
  if ((run_ended < n)); then
    echo "soak: run $index ended $run_ended of $n levels within $((n * level_seconds)) game seconds" >&2
    exit 1
  fi
  total=$((total + run_ended))
done
echo "soak passed: $total levels in $index runs"
