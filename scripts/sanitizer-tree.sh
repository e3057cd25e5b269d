#!/usr/bin/env bash
# Configures the sanitizer tree, build-asan: clang with AddressSanitizer and UndefinedBehaviorSanitizer, light
# optimisation and line tables, and libFuzzer's coverage, so the same objects serve the test suite, the soak and
# the fuzz targets. Idempotent; the test command, tests/soak.sh and scripts/fuzz.sh all configure it through here.
# usage: sanitizer-tree.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DSCOOTER_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only -DNDEBUG" \
  >/dev/null
