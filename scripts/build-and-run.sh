#!/usr/bin/env bash
# Installs what is missing, builds the system and runs the engine program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target zyr-terminal-proxy
"./build/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy" "${@:---version}"
