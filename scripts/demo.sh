#!/usr/bin/env bash
# The demo: installs what is missing, builds the app and the sandbox backend,
# starts the sandbox on loopback and the app pointed at it. The sandbox stops
# when the app quits. Its state is kept in build/demo-state.json between runs;
# --fresh starts again from the demo data. Other arguments go to
# quorvane-sandbox (for example --latency 400 or --min-app-version 9.0).
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=0
sandbox_args=()
for arg in "$@"; do
  if [ "$arg" = "--fresh" ]; then fresh=1; else sandbox_args+=("$arg"); fi
done

# Quorvane is a desktop window: without a display there is nothing to show it on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run the demo from a terminal inside your desktop session, or for a headless look:" >&2
  echo "  sudo apt-get install xvfb && xvfb-run -a ./scripts/demo.sh" >&2
  exit 1
fi

./scripts/install-deps.sh

echo "Building Quorvane…"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUORVANE_BUILD_TESTS=OFF >/dev/null
# Only what the demo runs: the app, its library and the sandbox (not the tests).
cmake --build build --target quorvane quorvane-sandbox

state=build/demo-state.json
[ "$fresh" -eq 1 ] && rm -f "$state"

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
trap 'kill "$sandbox_pid" 2>/dev/null || true; wait "$sandbox_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  port_in_use "$port" && break
  kill -0 "$sandbox_pid" 2>/dev/null || { echo "The sandbox did not start." >&2; exit 1; }
  sleep 0.1
done

base="http://127.0.0.1:$port"
echo "Starting Quorvane… (quit from its tray menu, or close its window on a desktop without a tray;"
echo "Ctrl+C here also stops the demo)"

QUORVANE_PANEL_BASE_URL="$base" \
QUORVANE_SITE_BASE_URL="$base" \
QUORVANE_GOOGLE_AUTH_URL="$base/o/oauth2/v2/auth" \
  build/bin/quorvane
