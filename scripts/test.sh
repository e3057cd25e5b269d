#!/usr/bin/env bash
# Installs what is missing, builds a normal tree (GCC) and an AddressSanitizer + UndefinedBehaviorSanitizer
# tree (clang), runs every test in both, soaks the game, fuzzes the data, input and saved-progress readers
# briefly from the sanitizer tree, takes one screenshot of the game under a virtual display, then builds the
# browser version and plays it in a headless browser.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test

# BUILD_JOBS caps the parallel jobs on a shared machine; every core by default.
jobs=${BUILD_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1

echo "== normal tree"
# Line tables are all the debug information a failing test's backtrace needs, and they build much faster.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# The benchmarks are built and run on demand (docs/performance.md), not here.
cmake --build build -j "$jobs" --target scooter scooter_tests scooter_e2e
(cd build && ctest -j "$jobs" --timeout 600)

echo "== sanitizer tree"
# clang with AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz targets are built in the same tree.
bash scripts/sanitizer-tree.sh
cmake --build build-asan -j "$jobs" --target scooter scooter_tests scooter_e2e
# The leak checker's scan of dynamic thread-local blocks can crash on the software GL driver's; its
# interception is off, which costs nothing in leak coverage for our code.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest -j "$jobs" --timeout 900)

echo "== soak (short)"
# The end-to-end suite already plays all fifteen levels in a row under the sanitizers with one seed; the soak
# plays twelve more with random seeds and judges memory over a run of eleven.
bash tests/soak.sh 12

echo "== fuzz"
# A short run per target catches a fault that a change brought in; longer runs are in the README.
FUZZ_JOBS=${FUZZ_JOBS:-$jobs} bash scripts/fuzz.sh 20

echo "== screenshot"
bash scripts/screenshot.sh build/scooter build/screenshot.png

echo "== browser"
# The browser build (its libraries come from the cache once built), played in Debian's Chromium headless with a
# phone's screen and touch; the test's screenshot is kept as build-web/web-phone.png.
BUILD_JOBS=$jobs bash scripts/web.sh --build-only
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test)
echo "all tests passed"
