#!/usr/bin/env bash
# Builds Quorvane with warnings as errors and runs every test. On a fresh
# Debian 12 machine it first installs the packages it needs
# (scripts/install-deps.sh). The tests then run once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build tree of their own
# (build-asan): the data layer, the widgets and the screens alike, so a screen
# that touches itself after it is gone fails here rather than in a user's hands.
#
# Left out of the sanitizer run (CTest label not_under_sanitizers), each for
# what it would add against what it costs; see the reason beside each test:
# the end-to-end sign-in through a headless browser, the shell on a real X
# server, and the sandbox's own server test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# No benchmarks here: their figures mean nothing under the sanitizers.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DQUORVANE_SANITIZE=ON -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan -LE not_under_sanitizers --output-on-failure --parallel "$jobs"
