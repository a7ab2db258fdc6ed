#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures, the floor it is
# measured against and the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"
run=tests/support/run-isolated.sh
# A throwaway keyring holds the session the signed-in runs start with.
$run --keyring -- build/benchmarks/bench_startup build/bin/quorvane build/benchmarks/bench_bare_window 15 \
  build/bin/quorvane-sandbox build/benchmarks/bench_store_session 60 build/benchmarks/bench_bare_network
for bench in build/benchmarks/bench_records build/benchmarks/bench_ticket_conversation build/benchmarks/bench_wallet_list build/benchmarks/bench_hostile_answers; do
  [ -x "$bench" ] && $run -- "$bench"
done
$run -- build/benchmarks/bench_clients_list
# "Find anything" on one CPU (the sandbox it starts gets them all back), with
# the bare window's first frame measured in the same run.
$run -- taskset -c 0 build/benchmarks/bench_palette build/bin/quorvane-sandbox build/benchmarks/bench_bare_window
exit 0
