#!/usr/bin/env bash
# The demo: installs what is missing, builds everything, starts the sandbox
# backend on loopback and the app pointed at it. The sandbox stops when the app
# quits. Its state is kept in build/demo-state.json between runs; --fresh
# starts again from the demo data. Other arguments go to quorvane-sandbox
# (for example --latency 400 or --min-app-version 9.0).
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=0
password=demo1234
sandbox_args=()
previous=""
for arg in "$@"; do
  if [ "$arg" = "--fresh" ]; then fresh=1; else sandbox_args+=("$arg"); fi
  [ "$previous" = "--demo-password" ] && password=$arg
  previous=$arg
done

./scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

state=build/demo-state.json
[ "$fresh" -eq 1 ] && rm -f "$state"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=${QUORVANE_SANDBOX_PORT:-8787}
while port_in_use "$port"; do
  port=$((port + 1))
  [ "$port" -gt 8887 ] && { echo "No free port between 8787 and 8887." >&2; exit 1; }
done

admin_key=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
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
cat <<INFO

Quorvane demo
  Backend (sandbox):  $base
  Sign in with:       demo@quorvane.test / $password  (a ready reseller)
                      2fa@quorvane.test  / $password  (two-factor: the code prints here)
                      new@quorvane.test  / $password  (store setup not finished)
  Two-factor codes:   curl -H 'X-Sandbox-Key: $admin_key' $base/__sandbox/outbox
  Quit the app from its tray menu (or press Ctrl+C here) to stop the demo.

INFO

QUORVANE_PANEL_BASE_URL="$base" \
QUORVANE_SITE_BASE_URL="$base" \
QUORVANE_GOOGLE_AUTH_URL="$base/o/oauth2/v2/auth" \
  build/bin/quorvane
