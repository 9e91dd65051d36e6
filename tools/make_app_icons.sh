#!/usr/bin/env bash
# Renders the game's icon (app/web/icon.svg) to what ships: the home-screen icons of the browser
# build (app/web/icon-192.png, icon-512.png) and the image the share button sends
# (assets/Icon.jpg). The results are committed, so the build needs neither tool; run this after
# changing the source. Needs rsvg-convert (librsvg2-bin) and ffmpeg (for the JPEG).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in rsvg-convert ffmpeg; do
  command -v "$tool" >/dev/null || { echo "make_app_icons: $tool is missing" >&2; exit 1; }
done
for size in 192 512; do
  rsvg-convert --width="$size" --height="$size" --format=png --output="app/web/icon-$size.png" \
    app/web/icon.svg
done
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
rsvg-convert --width=512 --height=512 --format=png --output="$tmp" app/web/icon.svg
ffmpeg -loglevel error -y -i "$tmp" -q:v 3 -frames:v 1 assets/Icon.jpg
echo "make_app_icons: app/web/icon-192.png, app/web/icon-512.png, assets/Icon.jpg"
