#!/usr/bin/env bash
# Installs the build into a throwaway prefix and checks it as a desktop would
# see it: the desktop entry and the AppStream metadata validate, the manual
# page, copyright file and changelog are there, the installed host resolves
# the installed, private app library (not the build tree's), and the installed
# app starts on an X server and paints its window.
#   check_install_tree.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

app_id=com.quorvane.Quorvane
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$app_id.metainfo.xml" \
  || fail "AppStream metadata does not validate"
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$icon" ] || fail "no ${size} px icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "the ${size} px icon is $(file -b "$icon")"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

# What Debian wants beside the programs: the manual page, the copyright file
# and the package's changelog, compressed.
gzip -t "$prefix/share/man/man1/quorvane.1.gz" || fail "no manual page"
[ -s "$prefix/share/doc/quorvane/copyright" ] || fail "no copyright file"
gzip -t "$prefix/share/doc/quorvane/changelog.Debian.gz" || fail "no changelog"

# The app library is private to the host: in quorvane/ under the library
# folder, nowhere the dynamic linker looks by itself.
host="$prefix/bin/quorvane"
[ -x "$host" ] || fail "no installed host"
library=$(find "$prefix" -name 'libquorvane-app.so*' -type f)
[ "$(echo "$library" | wc -l)" -eq 1 ] && [ -n "$library" ] || fail "installed app libraries: '$library'"
[ "$(basename "$(dirname "$library")")" = quorvane ] || fail "the app library is not in a private folder: $library"
resolved=$(ldd "$host" | awk '/libquorvane-app\.so/ { print $3 }')
[ "$(readlink -f "$resolved")" = "$(readlink -f "$library")" ] \
  || fail "the installed host loads '$resolved', not the installed library"
if ldd "$host" | grep -q "not found"; then fail "unresolved libraries: $(ldd "$host" | grep 'not found')"; fi
if readelf -d "$host" | grep -E 'R(UN)?PATH' | grep -q "$build"; then fail "the installed host points into the build tree"; fi

# The installed app on a private X server: it must put its window on screen and
# paint it (the probe prints the moment and ends the app). The backend points at
# a closed port; no keyring is needed to reach the first frame.
out=$(QT_QPA_PLATFORM=xcb QUORVANE_EXIT_AFTER_FIRST_FRAME=1 \
  QUORVANE_PANEL_BASE_URL=http://127.0.0.1:9 QUORVANE_SITE_BASE_URL=http://127.0.0.1:9 \
  timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$host" 2>&1) || fail "the installed app did not start: $out"
echo "$out" | grep -q '^first-frame-ns ' || fail "the installed app painted no window: $out"
echo "install tree: 1 passed, 0 failed"
