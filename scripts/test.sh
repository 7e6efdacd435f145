#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test of the
# default run, runs the same tests again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then builds the fuzz targets with clang and runs
# each for a few seconds. Pass --slow to run the slow tests as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh

labels="unit"
if [ "${1:-}" = "--slow" ]; then labels="unit|slow"; fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build -L "$labels" -j "$JOBS" --output-on-failure --timeout 900

# Memory errors, leaks and undefined behaviour fail the run.
cmake -S . -B build-sanitize -G Ninja -DZYR_SANITIZE=ON -DZYR_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-sanitize -j "$JOBS"
ctest --test-dir build-sanitize -L unit -j "$JOBS" --output-on-failure --timeout 900

cmake -S . -B build-fuzz -G Ninja -DZYR_FUZZ=ON -DZYR_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j "$JOBS"
ctest --test-dir build-fuzz -L fuzz -j "$JOBS" --output-on-failure --no-tests=ignore
