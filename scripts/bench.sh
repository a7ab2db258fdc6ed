#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures, the floor it is
# measured against and the ratio. Every benchmark runs to its end: one that
# fails says so and the next one runs.
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test || exit 1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUORVANE_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build build --parallel "$(nproc)" || exit 1
# No benchmark needs a display: the widgets draw offscreen.
export QT_QPA_PLATFORM=offscreen
run=tests/support/run-isolated.sh
status=0
bench() {
  "$@" || { echo "(${*: -1} ... failed with status $?)"; status=1; }
}
# A throwaway keyring holds the session the signed-in runs start with. Its
# bus daemon, not allowed to raise its open-file limit here, says so on every
# start: that line is no figure and is left out.
bench $run --keyring -- build/benchmarks/bench_startup build/bin/quorvane build/benchmarks/bench_bare_window 15 \
  build/bin/quorvane-sandbox build/benchmarks/bench_store_session 60 build/benchmarks/bench_bare_network \
  build/benchmarks/bench_bare_signed_in build/benchmarks/bench_bare_keyring 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2)
for b in bench_records bench_ticket_conversation bench_wallet_list bench_hostile_answers bench_clients_list; do
  bench $run -- "build/benchmarks/$b"
done
bench $run -- build/benchmarks/bench_soak build/bin/quorvane-sandbox
# The same soak under LeakSanitizer: it reports any leak at exit (and fails).
echo "memory soak under LeakSanitizer:"
if LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0:exitcode=23" \
  $run -- build/benchmarks/bench_soak_lsan build/bin/quorvane-sandbox >/dev/null; then
  echo "  no leak under LeakSanitizer"
else
  echo "  LeakSanitizer reported leaks or the soak failed (above)"
  status=1
fi
# "Find anything" on one CPU (the sandbox it starts gets them all back), with
# the bare window's first frame measured in the same run. The last CPU: CI
# runs the tests on the first ones.
bench $run -- taskset -c "$(( $(nproc) - 1 ))" build/benchmarks/bench_palette build/bin/quorvane-sandbox \
  build/benchmarks/bench_bare_window
exit $status
