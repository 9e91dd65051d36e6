#!/usr/bin/env bash
# Makes the promo videos that ship with the game, one per studio game, from generated frames:
# a moving backdrop, the game's title and a short call to action. Small on purpose (a few
# seconds, 360x360 H.264 in MP4, well under 300 KB each) so that the repository and the app
# stay light; the committed files mean neither the build nor the tests need the ffmpeg CLI.
#
#   bash tools/make_promo_videos.sh [OUTPUT_DIR]   # default: assets/Tovren
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/assets/Tovren}"
font="$root/assets/fonts/DejaVuSans.ttf"
size=360
seconds=4
rate=30

command -v ffmpeg >/dev/null || { echo "make_promo_videos: ffmpeg is not installed (apt-get install ffmpeg)" >&2; exit 1; }
mkdir -p "$out"

# title_filter TITLE COLOUR: the title centred in the upper third, a tag line that pulses below.
title_filter() {
  local title="$1" colour="$2"
  printf '%s' "drawtext=fontfile='$font':text='$title':fontsize=46:fontcolor=$colour:borderw=4:bordercolor=black@0.8:x=(w-text_w)/2:y=h/4,"
  printf '%s' "drawtext=fontfile='$font':text='Play now':fontsize=30:fontcolor=white:borderw=3:bordercolor=black@0.8:x=(w-text_w)/2:y=h*3/4:alpha='0.55+0.45*sin(2*PI*t)'"
}

# make NAME SOURCE TITLE COLOUR
make() {
  local name="$1" source="$2" title="$3" colour="$4"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$source" -t "$seconds" \
    -vf "$(title_filter "$title" "$colour"),format=yuv420p" \
    -c:v libx264 -profile:v main -preset slow -crf 32 -g "$rate" -an \
    -movflags +faststart "$out/$name"
  echo "$out/$name: $(stat -c %s "$out/$name") bytes"
}

make tower-rush.mp4 "mandelbrot=size=${size}x${size}:rate=$rate:start_scale=2:end_scale=0.05" \
  "Tower Rush" gold
make sky-farm.mp4 "gradients=size=${size}x${size}:rate=$rate:c0=0x87ceeb:c1=0x2e8b57:speed=0.03" \
  "Sky Farm" white
make bubble-pop.mp4 "testsrc2=size=${size}x${size}:rate=$rate" "Bubble Pop" hotpink
