#!/usr/bin/env bash
# Builds Quorvane with warnings as errors and runs every test. On a fresh
# Debian 12 machine it first installs the packages it needs
# (scripts/install-deps.sh). The data-layer tests then run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build tree of their own
# (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The data layer's tests (records, protocol, session) run once more under the
# sanitizers. The widget and screen tests are not run there yet: a first run
# found lifetime faults in list-view code that are still open.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan --parallel "$jobs" --target quorvane_data_tests
ctest --test-dir build-asan -L data --output-on-failure --parallel "$jobs"
