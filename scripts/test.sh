#!/usr/bin/env bash
# Installs what is missing, checks the layer order and the formatting, builds
# the programs and the slow tests and runs those (with the few unit tests the
# sanitizers cannot run yet); then builds the tree again with clang,
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, runs every
# unit test there and runs each fuzz target for a few seconds. Every test
# runs once. Pass --slow to run the slow tests under the sanitizers too.
# Prints the wall time of each stage and the ten slowest tests at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh

stage "install" bash scripts/install-deps.sh
source scripts/env.sh

sanitized_labels="unit"
sanitized_slow_tests=OFF
if [ "${1:-}" = "--slow" ]; then
  sanitized_labels="unit|slow"
  sanitized_slow_tests=ON
fi

# Each ctest run writes a JUnit report of its own into its tree's Testing/
# (junit-NAME.xml); the slowest tests of all of them are printed at the end.
rm -f build/Testing/junit-*.xml build-fuzz/Testing/junit-*.xml
stage_epilogue() {
  python3 scripts/slowest-tests.py build/Testing/junit-*.xml build-fuzz/Testing/junit-*.xml
}

# run_tests TREE LABELS CTEST-ARGS...: the tests that measure what a waiting
# worker costs a core (label <label>-cpu_share) first, beside one another
# only, then every other test of the labels.
run_tests() {
  local tree=$1 labels=$2
  shift 2
  ctest --test-dir "$tree" -L "^($labels)-cpu_share\$" -j "$JOBS" --output-on-failure \
    --output-junit "$PWD/$tree/Testing/junit-cpu_share.xml" "$@" &&
    ctest --test-dir "$tree" -L "$labels" -LE cpu_share -j "$JOBS" --output-on-failure \
      --output-junit "$PWD/$tree/Testing/junit-tests.xml" "$@"
}

stage "checks" bash -c 'python3 scripts/check-layers.py && bash scripts/check-format.sh'

# Line tables are enough for the tests' stack traces and cost far less to
# compile and link than full debug information. The unit tests and the fuzz
# targets' seed corpora run under the sanitizers below, so this tree builds
# neither the executables of unit tests alone nor the fuzz targets. It runs
# the slow tests (the programs under Xvfb, the figures beside rsync, cp and
# scp, the gigabyte streams, kill and resume), which need the optimised build,
# and the unit tests the sanitized run leaves out.
# An empty list (grep selects no line) leaves nothing pending.
pending="$({ grep -v '^#' scripts/sanitized-pending.txt || true; } | sed 's/[][().*+?^$|]/\\&/g; s/.*/^&/' | paste -sd'|')"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYR_DEBUG_INFO=lines -DZYR_FUZZ_REPLAY=OFF \
  -DZYR_UNIT_TESTS=OFF >/dev/null
stage "build" cmake --build build -j "$JOBS"
# The kill-and-resume cases take a slot each: one for every four cores, one
# below eight.
slots=$(( JOBS < 8 ? 1 : JOBS / 4 ))
printf '{"version":{"major":1,"minor":0},"local":[{"slow_cases":[{"id":"0","slots":%d}]}]}\n' "$slots" \
  >build/slow-resources.json
gcc_tests() {
  run_tests build slow --resource-spec-file "$PWD/build/slow-resources.json" --timeout 900 &&
    { [ -z "$pending" ] || ctest --test-dir build -L unit -R "$pending" -j "$JOBS" --output-on-failure --timeout 900 \
      --output-junit "$PWD/build/Testing/junit-pending.xml"; }
}
stage "tests" gcc_tests

# Sanitizers find what they find at -O1; line tables are enough for their
# reports. The executables that hold only slow tests are built only when
# they are to run. Each fuzz target replays its whole seed corpus, then
# explores for a second per core, from 3 to 8: a small machine's run stays
# in its time.
fuzz_seconds=$(( JOBS < 3 ? 3 : (JOBS > 8 ? 8 : JOBS) ))
cmake -S . -B build-fuzz -G Ninja -DZYR_FUZZ=ON -DZYR_BENCHMARKS=OFF -DZYR_SLOW_TESTS="$sanitized_slow_tests" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZYR_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
stage "sanitized build" cmake --build build-fuzz -j "$JOBS"
# Memory errors, leaks and undefined behaviour fail the run. The fuzz
# targets' bounded runs are declared last: they come at the end of the same
# run and fill the cores its last unit tests leave idle.
stage "sanitized tests" run_tests build-fuzz "$sanitized_labels|fuzz" -E "$pending" --timeout 900
