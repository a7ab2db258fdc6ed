#!/usr/bin/env bash
# Builds Quorvane and runs every test. On a fresh Debian 12 machine it first
# installs the packages it needs (scripts/install-deps.sh). The data-layer
# tests (records, backend protocol, session) then run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan --parallel "$jobs" --target quorvane_data_tests
ctest --test-dir build-asan -L data --output-on-failure --parallel "$jobs"
