#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset and the browser build (its libraries are
# built once into ~/.cache) and runs the whole test suite under a virtual display (the rendering
# tests draw for real; the browser tests drive headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/web_setup.sh >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset sanitize
