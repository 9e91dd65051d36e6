#!/usr/bin/env bash
# Prepares the browser build: the emscripten toolchain and headless Chromium from Debian, and the
# libraries the game links (SDL2, Bullet, Dear ImGui) built for WebAssembly from Debian's source
# packages into a cache outside the work tree. Emscripten's own ports download at build time,
# which is not allowed here. Idempotent: a second run finds everything and returns at once.
#
# Prints the cache folder (the prefix the `web` preset reads as GAME_WEB_PREFIX) on its last line.
set -euo pipefail

CACHE="${GAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stickman-web}"
PREFIX="$CACHE/prefix"
SRC="$CACHE/src"
mkdir -p "$PREFIX" "$SRC"
JOBS="${GAME_WEB_JOBS:-5}"

PACKAGES=(
  emscripten  # emcc, emcmake; WebGL 2, OpenAL on Web Audio and IDBFS are built in
  nodejs      # Debian's node, which emscripten's tools expect (with their acorn)
  cmake ninja-build dpkg-dev
  libglm-dev nlohmann-json3-dev libstb-dev  # header-only, shared with the desktop build
  chromium chromium-driver python3-websocket  # the browser tests drive headless Chromium
  gzip python3
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  updated=1
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# `apt-get source` needs source entries for the archive the machine already installs from: one
# deb-src twin of each deb822 entry (or one-line entry) of Debian's own archive.
add_source_entries() {
  local list=/etc/apt/sources.list.d/game-web-src.sources
  [ -f "$list" ] && return 0
  local entries=""
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    entries+=$(awk 'BEGIN{RS=""; ORS="\n\n"} /URIs: *https?:\/\/deb\.debian\.org/ && /Types:.*deb/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
  done
  if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
    entries=$(awk '$1 == "deb" && $0 ~ /debian/ { $1 = "deb-src"; print }' /etc/apt/sources.list)
    list=/etc/apt/sources.list.d/game-web-src.list
  fi
  [ -n "$entries" ] || { echo "web_setup: no Debian archive entry to add deb-src for" >&2; exit 1; }
  echo "Adding source entries: $list" >&2
  printf '%s\n' "$entries" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
  updated=1
}

# Debian's emscripten runs its JavaScript tools with the machine's node; a node not from Debian
# cannot find Debian's acorn without this.
export NODE_PATH=/usr/share/nodejs

# Fetches and unpacks a source package once; prints the unpacked folder.
fetch_source() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n1)
  if [ -z "$dir" ]; then
    add_source_entries
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      { echo "web_setup: apt-get source $pkg failed" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n1)
  fi
  echo "$dir"
}

# Builds a CMake project for WebAssembly into the prefix, unless its stamp says it is there.
build_cmake() {
  local name=$1 dir=$2
  shift 2
  local stamp="$PREFIX/.$name.done"
  [ -f "$stamp" ] && return 0
  echo "Building $name for the web (once)..." >&2
  rm -rf "$CACHE/build-$name"
  emcmake cmake -S "$dir" -B "$CACHE/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >"$CACHE/build-$name.log" 2>&1 &&
    cmake --build "$CACHE/build-$name" -j"$JOBS" >>"$CACHE/build-$name.log" 2>&1 &&
    cmake --install "$CACHE/build-$name" >>"$CACHE/build-$name.log" 2>&1 ||
    { echo "web_setup: building $name failed, see $CACHE/build-$name.log" >&2; exit 1; }
  touch "$stamp"
}

SDL_DIR=$(fetch_source libsdl2 libsdl2-)
build_cmake sdl2 "$SDL_DIR" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

BULLET_DIR=$(fetch_source bullet bullet-)
build_cmake bullet "$BULLET_DIR" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

# Dear ImGui's sources (the desktop links Debian's native static library, which wasm cannot):
# the web build compiles them from the source package.
IMGUI_DIR=$(fetch_source imgui imgui-)
ln -sfn "$IMGUI_DIR" "$PREFIX/imgui-src"

echo "$PREFIX"
