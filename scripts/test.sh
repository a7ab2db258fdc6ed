#!/usr/bin/env bash
# Builds Quorvane with warnings as errors and runs every test, under
# AddressSanitizer and UndefinedBehaviorSanitizer, so lifetime faults in screens
# show where they happen. On a fresh Debian 12 machine it first installs the
# packages it needs (scripts/install-deps.sh).
#
# One build tree (build-tests) serves the whole suite: not optimised (the suite
# runs in a few minutes; compiling is what takes the time) and with line tables
# for the sanitizers' traces (-g1). The
# benchmarks are compiled there too, so a change that breaks one fails here;
# they run from scripts/bench.sh in an optimised tree of their own.
#
# Each phase says how long it took; the suite fits a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=build-tests
started=$(date +%s)
phase_start=$started
timings=()
phase_done() {
  local now
  now=$(date +%s)
  timings+=("$(printf '%-16s %4d s' "$1" $((now - phase_start)))")
  echo "== $1: $((now - phase_start)) s"
  phase_start=$now
}
report() {
  echo "== Time per phase"
  printf '   %s\n' "${timings[@]}"
  echo "   total            $(( $(date +%s) - started )) s"
}
trap report EXIT

./scripts/install-deps.sh --test
phase_done packages

jobs=$(nproc)
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_TESTS=ON -DQUORVANE_BUILD_BENCHMARKS=ON >/dev/null
phase_done configure

cmake --build "$tree" --parallel "$jobs"
phase_done build

# Most tests spend their time waiting on timers, sockets and child processes,
# so twice as many run as there are cores; the suite is checked to stay green
# at that load.
ctest --test-dir "$tree" --output-on-failure --parallel $((jobs * 2))
phase_done "sanitized tests"
