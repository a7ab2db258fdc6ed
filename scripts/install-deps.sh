#!/usr/bin/env bash
# Installs the Debian packages Quorvane needs.
#   install-deps.sh          what building and running the app and the sandbox need
#   install-deps.sh --test   that, plus what the tests and packaging checks add
#                            (a private X server, a throwaway keyring, headless
#                            Chromium, the desktop-file and AppStream validators)
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-svg-dev qt6-qpa-plugins
  libqt6svg6 libqt6network6 libqt6dbus6 libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcurl4-openssl-dev
  fonts-material-design-icons-iconfont fonts-roboto-unhinted
  dbus
)
test_packages=(
  xvfb xauth dbus-x11 gnome-keyring libsecret-tools
  chromium
  desktop-file-utils appstream dpkg-dev file
)
if [ "${1:-}" = "--test" ]; then
  packages+=("${test_packages[@]}")
fi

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
