#!/usr/bin/env bash
# Installs the Debian packages Quorvane builds, runs and tests with.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-svg-dev qt6-qpa-plugins
  libqt6svg6 libqt6network6 libqt6dbus6 libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcurl4-openssl-dev
  fonts-material-design-icons-iconfont fonts-roboto-unhinted
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
