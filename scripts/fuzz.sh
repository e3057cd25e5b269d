#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer;
# see sanitizer-tree.sh) and runs each for SECONDS_PER_TARGET (default 20), starting from seeds made from the
# shipped data. Fails when a target hits a crash, leak, sanitizer report or broken rule; the input that did it
# is kept under build-asan/crashes/.
# usage: fuzz.sh [SECONDS_PER_TARGET]
#   FUZZ_CORPUS=DIR keeps what the fuzzer learns in DIR/<target> between runs (default: thrown away).
#   FUZZ_JOBS=N     parallel build jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS_PER_TARGET]" >&2
  exit 1
fi
jobs=${FUZZ_JOBS:-$(nproc)}
targets=(InputScriptFuzzer PrefsFileFuzzer SceneFileFuzzer SoundFileFuzzer)

# The fuzz targets live in the sanitizer tree (clang, coverage for libFuzzer); only they and the libraries under
# them are built here.
bash scripts/sanitizer-tree.sh
cmake --build build-asan -j "$jobs" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
crashes=build-asan/crashes
mkdir -p "$crashes"

# Seeds: the shipped scenes and templates, small hand-made files, and saved progress in the states a
# killed game can leave behind.
mkdir -p "$work/seeds/SceneFileFuzzer" "$work/seeds/InputScriptFuzzer" "$work/seeds/PrefsFileFuzzer"
find assets/scenes assets/templates -name '*.json' -exec cp --backup=numbered -t "$work/seeds/SceneFileFuzzer" {} +
s=$work/seeds/SceneFileFuzzer
echo '{"objects": []}' >"$s/empty.json"
echo '{"objects": [{"id": 1, "name": "Root", "components": [{"type": "BoxCollider", "_isTrigger": true}]}]}' >"$s/one.json"
cat >"$s/refs.json" <<'EOF'
{"objects": [
  {"id": 1, "name": "A", "tag": "Untagged", "layer": "Default", "active": true,
   "position": [0, 1, 2], "rotation": [0, 90, 0], "scale": [1, 1, 1], "components": []},
  {"id": 2, "name": "B", "parent": 1, "components": [{"type": "Animator", "_controller": {"ref": 1}}]},
  {"id": 3, "template": "templates/track/cone.json", "parent": 2, "position": [1, 0, 0]}
]}
EOF
# Deep nesting, which once overflowed the stack of every walk over a parsed value: a hundred thousand brackets
# alone and deep inside a field, so that a reader that loses its nesting limit is caught again at once. The
# hostile corpus adds broken files of every other kind.
deep() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{ deep 100000 '['; deep 100000 ']'; } >"$s/deep.json"
{ printf '{"objects": [{"id": 1, "name": '; deep 5000 '['; deep 5000 ']'; printf '}]}\n'; } >"$s/deep_field.json"
{ printf '{"objects": [{"id": 1, "components": [{"type": "BoxCollider", "_size": '; printf '{"a": %.0s' $(seq 300);
  printf '1'; deep 300 '}'; printf '}]}]}\n'; } >"$s/deep_objects.json"
find tests/data/hostile/data -type f -exec cp --backup=numbered -t "$s" {} +
# Every key the shipped data uses, so mutations speak the format.
grep -rhoE '"[A-Za-z_][A-Za-z0-9_]*" *:' assets/scenes assets/templates | sed -E 's/ *:$//' | sort -u |
  sed -E 's/^"(.*)"$/"\\"\1\\""/' >"$work/SceneFileFuzzer.dict"
printf '%s\n' '"{\"ref\": "' '"{\"template\": "' '"[0, 0, 0]"' '"true"' '"null"' '"-1"' '"1e39"' >>"$work/SceneFileFuzzer.dict"

s=$work/seeds/InputScriptFuzzer
printf '%s\n' '{"frame": 120, "click": "StartButton"}' '{"time": 2.5, "down": [270, 700]}' \
  '{"frame": 200, "move": [320, 700]}' '{"frame": 260, "up": true}' >"$s/play.jsonl"
printf '\xEF\xBB\xBF{"frame": 0, "up": true}\r\n\n  \n{"time": 0, "click": "X"}' >"$s/bom.jsonl"
printf '%s\n' '{"frame": 9223372036854775807, "down": [1e38, -1e38]}' '{"time": 1e308, "move": [0, 0]}' >"$s/big.jsonl"
{ printf '{"frame": 1, "down": '; deep 100000 '['; deep 100000 ']'; printf '}\n'; } >"$s/deep.jsonl"
find tests/data/hostile/input -type f -exec cp --backup=numbered -t "$s" {} +
printf '%s\n' '"\"frame\""' '"\"time\""' '"\"click\""' '"\"down\""' '"\"move\""' '"\"up\""' >"$work/InputScriptFuzzer.dict"

# Saved progress: a store with values, its backup, and a journal caught in the middle of a write.
s=$work/seeds/PrefsFileFuzzer
split=$'\n--HOPON-SPLIT--\n'
db=$work/progress.db
sqlite3 "$db" "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
  INSERT INTO prefs VALUES('Level', 4), ('Coins', 250), ('HapticEnabled', 1), ('UpgradeElement', 2);" >/dev/null
sqlite3 "$db" >/dev/null 2>&1 <<SQL || true
PRAGMA cache_size = 1;
BEGIN;
UPDATE prefs SET value = value + 1;
.shell cp '$db-journal' '$work/journal'
.shell cp '$db' '$work/during'
ROLLBACK;
SQL
{ cat "$db"; printf '%s' "$split"; cat "$db"; } >"$s/sound-with-backup"
cat "$db" >"$s/sound-alone"
{ printf 'not a database'; printf '%s' "$split"; cat "$db"; } >"$s/damaged-with-backup"
{ head -c 100 "$db"; printf '%s' "$split"; head -c 4096 "$db"; } >"$s/both-truncated"
{ printf '%s' "$split"; cat "$db"; } >"$s/missing-with-backup"
if [[ -s "$work/journal" ]]; then
  { cat "$work/during"; printf '%s' "$split"; cat "$db"; printf '%s' "$split"; cat "$work/journal"; } >"$s/hot-journal"
fi
printf '"%s"\n' 'SQLite format 3\x00' 'prefs' 'Level' '\x0a--HOPON-SPLIT--\x0a' >"$work/PrefsFileFuzzer.dict"

# Sound data: the shipped sound files (the short ones) and bank.
s=$work/seeds/SoundFileFuzzer
mkdir -p "$s"
find assets/audio -name '*.wav' -size -16k -exec cp -t "$s" {} +
cp assets/audio/bank.json "$s/"
printf '"%s"\n' 'RIFF' 'WAVE' 'fmt ' 'data' 'LIST' >"$work/SoundFileFuzzer.dict"
grep -hoE '"[A-Za-z_]+" *:' assets/audio/bank.json | sed -E 's/ *:$//' | sort -u |
  sed -E 's/^"(.*)"$/"\\"\1\\""/' >>"$work/SoundFileFuzzer.dict"

failed=()
for t in "${targets[@]}"; do
  corpus=$work/corpus/$t
  [[ -n "${FUZZ_CORPUS:-}" ]] && corpus=$FUZZ_CORPUS/$t
  mkdir -p "$corpus"
  echo "== fuzz $t for ${seconds}s"
  # A few dozen milliseconds is normal for a whole level file; seconds per input is a hang worth reporting.
  if ! "build-asan/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$work/$t.dict" -artifact_prefix="$crashes/$t-" "$corpus" "$work/seeds/$t" 2>"$work/$t.log"; then
    tail -n 60 "$work/$t.log" >&2
    failed+=("$t")
    continue
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^#[0-9]+ *DONE' "$work/$t.log" || true
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found faults in: ${failed[*]}; the inputs are in $crashes/" >&2
  echo "replay one with: build-asan/fuzz/TARGET FILE" >&2
  exit 1
fi
echo "fuzzing found nothing in ${seconds}s per target"
