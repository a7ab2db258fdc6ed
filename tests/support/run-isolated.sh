#!/usr/bin/env bash
# Runs one test in a throwaway home: HOME, XDG_* and the runtime folder point at
# a fresh temporary folder, so no test touches the real user's keyring,
# preferences or autostart folder.
#   run-isolated.sh [--dbus] [--keyring] [--xvfb | --weston] -- COMMAND ARGS...
# --dbus     a private D-Bus session bus for the test
# --keyring  (implies --dbus) a throwaway, unlocked gnome-keyring on that bus
# --xvfb     a private X server (Xvfb) and the xcb platform instead of offscreen
# --weston   a private headless Weston (software drawing, screenshots allowed)
#            and the wayland platform instead of offscreen
set -euo pipefail

dbus=0
keyring=0
xvfb=0
weston=0
while [ $# -gt 0 ]; do
  case "$1" in
    --dbus) dbus=1; shift ;;
    --keyring) dbus=1; keyring=1; shift ;;
    --xvfb) xvfb=1; shift ;;
    --weston) weston=1; shift ;;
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

# Qt's offscreen platform has one 800 × 800 screen, shorter than the window:
# tests and benchmarks see a common desktop screen (1920 × 1080) instead.
if [ "${QT_QPA_PLATFORM:-offscreen}" = offscreen ]; then
  export QT_QPA_PLATFORM="offscreen:configfile=$(cd "$(dirname "$0")" && pwd)/offscreen-screen.json"
fi

if [ "$xvfb" -eq 1 ]; then
  export QT_QPA_PLATFORM=xcb
  set -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
fi

if [ "$weston" -eq 1 ]; then
  # Its socket lives in the throwaway runtime folder, so tests never share a
  # compositor. --debug lets any client take a screenshot (weston-screenshooter).
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
    --socket=quorvane-test --idle-time=0 --debug >"$root/weston.log" 2>&1 &
  weston_pid=$!
  trap 'kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; rm -rf "$root"' EXIT
  for _ in $(seq 1 200); do
    [ -S "$XDG_RUNTIME_DIR/quorvane-test" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { echo "Weston did not start:" >&2; cat "$root/weston.log" >&2; exit 1; }
    sleep 0.05
  done
  export WAYLAND_DISPLAY=quorvane-test QT_QPA_PLATFORM=wayland
  unset DISPLAY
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
