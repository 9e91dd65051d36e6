#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. Extra arguments go to
# the game (for example --headless --frames 10).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target game
exec ./build/release/app/game "$@"
