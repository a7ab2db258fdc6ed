#!/usr/bin/env bash
# Builds Quorvane with warnings as errors and runs every test. On a fresh
# Debian 12 machine it first installs the packages it needs
# (scripts/install-deps.sh). The tests then run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build tree of their own
# (build-asan), so lifetime faults in screens show where they happen.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# Three tests stay out of the sanitizer run (label not_under_sanitizers): what
# they add over the others is code that is not ours (the sandbox, a real X
# server and keyring, a browser); their CMake entries say why.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan -LE not_under_sanitizers --output-on-failure --parallel "$jobs"
