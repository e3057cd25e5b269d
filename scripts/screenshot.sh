#!/usr/bin/env bash
# Renders the game for a few seconds under a virtual display and saves one frame as a PNG.
# usage: screenshot.sh BINARY OUT.png [FRAME] [extra game arguments...]
set -euo pipefail
bin=$1
out=$2
frame=${3:-120}
shift $(( $# < 3 ? $# : 3 ))
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin" --frames $((frame + 2)) --fixed-dt 0.0166667 --data-dir "$data" --screenshot "$frame:$out" "$@"
if [[ ! -s "$out" ]] || [[ "$(head -c 4 "$out" | od -An -c | tr -d ' ')" != "211PNG" ]]; then
  echo "error: no screenshot was written to $out" >&2
  exit 1
fi
echo "screenshot: $out ($(stat -c %s "$out") bytes)"
