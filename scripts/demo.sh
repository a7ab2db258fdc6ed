#!/usr/bin/env bash
# The demo: installs what is missing, builds the app and the sandbox backend,
# starts the sandbox on loopback and the app pointed at it. The sandbox stops
# when the app quits. Its state is kept in build/demo-state.json between runs;
# --fresh starts again from the demo data. Other arguments go to
# quorvane-sandbox (for example --latency 400 or --min-app-version 9.0).
#
# In a desktop session the app uses the desktop's display and keyring. Without
# one (a server, a container, an SSH login) the demo brings its own: a virtual
# X screen (Xvfb) when there is no display, and a private session bus with a
# throwaway, unlocked keyring when there is no session bus, so that signing in
# can store its token.
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=0
sandbox_args=()
for arg in "$@"; do
  if [ "$arg" = "--fresh" ]; then fresh=1; else sandbox_args+=("$arg"); fi
done

own_display=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then own_display=1; fi
own_bus=$own_display
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then own_bus=1; fi

if [ "$own_bus" -eq 1 ]; then
  ./scripts/install-deps.sh --headless
else
  ./scripts/install-deps.sh
fi

echo "Building Quorvane…"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUORVANE_BUILD_TESTS=OFF >/dev/null
# Only what the demo runs: the app, its library and the sandbox (not the tests),
# and on a virtual screen the tool that photographs it.
targets=(quorvane quorvane-sandbox)
[ "$own_display" -eq 1 ] && targets+=(quorvane-screenshot)
cmake --build build --target "${targets[@]}"

state=build/demo-state.json
[ "$fresh" -eq 1 ] && rm -f "$state"
# These options shape the demo data, which is made only when there is none.
if [ -e "$state" ]; then
  for arg in ${sandbox_args[@]+"${sandbox_args[@]}"}; do
    case "$arg" in
      --clients|--clients=*|--wallet-transactions|--wallet-transactions=*|--demo-password|--demo-password=*)
        echo "Note: ${arg%%=*} applies when the demo data is made; $state keeps the data of an earlier run: add --fresh to start over with it." >&2 ;;
    esac
  done
fi

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=${QUORVANE_SANDBOX_PORT:-8787}
while port_in_use "$port"; do
  port=$((port + 1))
  [ "$port" -gt 8887 ] && { echo "No free port between 8787 and 8887." >&2; exit 1; }
done

echo "Starting the sandbox…"
admin_key=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
# The sandbox prints the demo accounts, and later every two-factor code, here.
build/bin/quorvane-sandbox --host 127.0.0.1 --port "$port" --seed "$state" --simulate \
  --admin-key "$admin_key" ${sandbox_args[@]+"${sandbox_args[@]}"} &
sandbox_pid=$!
session=""
cleanup() {
  kill "$sandbox_pid" 2>/dev/null || true
  wait "$sandbox_pid" 2>/dev/null || true
  [ -n "$session" ] && rm -rf "$session"
  return 0
}
trap cleanup EXIT
# Ctrl+C or a kill ends the demo through its clean-up too.
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq 1 100); do
  port_in_use "$port" && break
  kill -0 "$sandbox_pid" 2>/dev/null || { echo "The sandbox did not start." >&2; exit 1; }
  sleep 0.1
done

base="http://127.0.0.1:$port"
echo "Starting Quorvane… (quit from its tray menu, or close its window on a desktop without a tray;"
echo "Ctrl+C here also stops the demo)"
export QUORVANE_PANEL_BASE_URL="$base" QUORVANE_SITE_BASE_URL="$base" \
  QUORVANE_GOOGLE_AUTH_URL="$base/o/oauth2/v2/auth"

if [ "$own_bus" -eq 0 ]; then
  build/bin/quorvane
  exit $?
fi

# Without a desktop session: the keyring lives in a folder of its own (its
# files and its control socket), so it never meets the user's real keyring,
# and goes with the demo.
session=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-demo.XXXXXX")
mkdir -p "$session/data" "$session/runtime"
chmod 700 "$session/runtime"
own_session='
eval "$(printf quorvane-demo | env -u GNOME_KEYRING_CONTROL XDG_DATA_HOME="$session/data" \
  XDG_RUNTIME_DIR="$session/runtime" gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" >/dev/null
if [ "$own_display" -eq 1 ]; then
  echo "No desktop session: Quorvane runs on a virtual screen (Xvfb, 1280 × 1024) at DISPLAY=$DISPLAY, with a private session bus and a throwaway keyring (sign in again on every run)."
  echo "Screenshot: DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY build/bin/quorvane-screenshot shot.png"
else
  echo "No session bus: Quorvane uses a private one with a throwaway keyring (sign in again on every run)."
fi
exec build/bin/quorvane
'
# A login without a desktop may have no runtime folder either.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$session/runtime}"
export session own_display
launch=(dbus-run-session -- bash -c "$own_session")
if [ "$own_display" -eq 1 ]; then
  export QT_QPA_PLATFORM=xcb
  launch=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${launch[@]}")
fi
"${launch[@]}"
