#!/usr/bin/env bash
# Builds the Debian package: a release build of the app installed under /usr,
# packed by CPack with its run-time dependencies worked out by dpkg-shlibdeps,
# then checked by lintian (any error fails this command). The .deb lands in
# build-package/; install it with
#   sudo apt install ./build-package/quorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
echo "Building Quorvane for packaging…"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-package --target quorvane quorvane_app quorvane_desktop_files
echo "Packing…"
rm -f build-package/quorvane_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls -1 build-package/quorvane_*.deb)
echo "Checking the package with lintian…"
# Errors fail; warnings are shown. lintian prints nothing for a clean package.
lintian --fail-on error "$deb"
echo "$deb"
