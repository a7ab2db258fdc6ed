#!/usr/bin/env bash
# Installs the Debian packages Quorvane needs.
#   install-deps.sh             what building and running the app and the sandbox need
#   install-deps.sh --headless  that, plus a virtual screen (Xvfb) and a keyring
#                               for a demo on a machine without a desktop
#   install-deps.sh --package   what building the Debian package needs, and lintian
#   install-deps.sh --test      the first two, plus what the tests add (headless
#                               Chromium, a headless Weston, the desktop-file and
#                               AppStream validators)
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-svg-dev
  libqt6svg6 libqt6network6 libqt6dbus6 libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  fonts-material-design-icons-iconfont fonts-roboto-unhinted
)
# Loaded at run time, so no build would miss them: the image formats the logo
# picker offers beyond Qt Gui's own (WebP; SVG comes with libqt6svg6), the
# Wayland window system (Debian's GNOME starts a Wayland session; without it Qt
# falls back to X11 through XWayland), and a session bus for the keyring and
# desktop notifications.
run=(qt6-image-formats-plugins qt6-wayland dbus)
# No desktop: a virtual X screen, and a keyring to start on a private bus.
headless=(xvfb xauth gnome-keyring)
package=(dpkg-dev file lintian)
test=(
  dbus-x11 libsecret-tools
  chromium
  weston
  desktop-file-utils appstream file
)

packages=("${build[@]}")
case "${1:-}" in
  "") packages+=("${run[@]}") ;;
  --headless) packages+=("${run[@]}" "${headless[@]}") ;;
  --package) packages+=("${package[@]}") ;;
  --test) packages+=("${run[@]}" "${headless[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [--headless | --package | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    # A Debian installed with a root password has no sudo: say what to run instead.
    echo "Quorvane needs these Debian packages, and sudo is not installed to get them." >&2
    echo "Run this as root (su -), then start this command again:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing packages (first run only)…"
echo "  ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
