#!/usr/bin/env bash
# Builds the Debian package: a release build of the app installed under /usr,
# packed by CPack with its run-time dependencies worked out by dpkg-shlibdeps.
# The .deb lands in build-package/; install it with
#   sudo apt install ./build-package/quorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
echo "Building Quorvane for packaging…"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-package --target quorvane quorvane_app quorvane_desktop_icons
echo "Packing…"
(cd build-package && cpack -G DEB >/dev/null)
ls -1 build-package/quorvane_*.deb
