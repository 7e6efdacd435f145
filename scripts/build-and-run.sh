#!/usr/bin/env bash
# Installs what is missing, builds the system and starts the desktop client.
# Without a display the client runs in a private Xvfb: a screenshot of its
# login window is saved and a line says where. With --demo the test server
# also runs on loopback with a throwaway user, and the client (with its own
# settings folder under build/demo) has a site for it.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
if [[ "${1:-}" == "--demo" ]]; then
  demo=1
  shift
fi
bash scripts/install-deps.sh
source scripts/env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(kob_client zyr-terminal-proxy)
[[ $demo == 1 ]] && targets+=(zyr_test_server)
cmake --build build -j "$JOBS" --target "${targets[@]}"
args=(--client "./build/Applications/Morvex Selune dialog.app/Contents/MacOS/Morvex Selune dialog" --build build)
[[ $demo == 1 ]] && args+=(--demo --server ./build/testsupport/zyr_test_server)
exec python3 scripts/run-client.py "${args[@]}" "$@"
