#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: installs only what is missing and prints nothing when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  libsdl2-dev libgl-dev libgl1-mesa-dri libglm-dev
  libbullet-dev
  nlohmann-json3-dev libstb-dev libimgui-dev
  libopenal-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libssl-dev openssl  # TLS for the local test servers; their certificate authority is made at test time
  fonts-dejavu-core
  xvfb xauth
  python3
  tzdata  # the notification rules are tested in set time zones
  libnotify-bin  # the desktop's notifier, through which the game shows its notifications
  sox libsox-fmt-base  # tools/make_sounds.py encodes Ogg Vorbis, tools/hear_run.py measures runs
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
