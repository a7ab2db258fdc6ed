#!/usr/bin/env bash
# Runs one test in a throwaway home: HOME, XDG_* and the runtime folder point at
# a fresh temporary folder, so no test touches the real user's keyring,
# preferences or autostart folder.
#   run-isolated.sh [--dbus] [--keyring] -- COMMAND ARGS...
# --dbus     a private D-Bus session bus for the test
# --keyring  (implies --dbus) a throwaway, unlocked gnome-keyring on that bus
# --xvfb     a private X server (Xvfb) and the xcb platform instead of offscreen
set -euo pipefail

dbus=0
keyring=0
xvfb=0
while [ $# -gt 0 ]; do
  case "$1" in
    --dbus) dbus=1; shift ;;
    --keyring) dbus=1; keyring=1; shift ;;
    --xvfb) xvfb=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done

root=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-test.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
# Temporary files too (Chromium's profile copies, Qt's temporary folders), so
# that whatever a test or the programs it starts leave behind goes with it.
export TMPDIR="$root/tmp"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

if [ "$xvfb" -eq 1 ]; then
  export QT_QPA_PLATFORM=xcb
  set -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
fi

if [ "$dbus" -eq 0 ]; then
  "$@"
  exit $?
fi

inner='
if [ "$QUORVANE_TEST_KEYRING" = 1 ]; then
  # A new login keyring is created in the throwaway home, unlocked with a throwaway password.
  eval "$(printf "quorvane-test" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" >/dev/null
  export GNOME_KEYRING_CONTROL
fi
"$@"
'
QUORVANE_TEST_KEYRING=$keyring dbus-run-session -- bash -c "$inner" quorvane-test "$@"
