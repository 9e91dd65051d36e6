#!/usr/bin/env bash
# Makes the promo videos that ship with the game, one short trailer per studio game, from our own
# engine: the game plays one of our levels by itself (--autoplay) in a virtual display, the screen
# is recorded, and each trailer gets its own look (palette, framing, motion), its title and a
# call to action. Small on purpose (four seconds, 120 frames, of 360x360 H.264 in MP4, under
# 400 KB each) so that the repository and the app stay light; the committed files mean neither
# the build nor the tests need this tool.
#
#   bash tools/make_promo_videos.sh [OUTPUT_DIR]   # default: assets/Tovren
#   GAME=build/release/app/game bash tools/make_promo_videos.sh
#
# Needs Xvfb, xdotool and ffmpeg (apt-get install xvfb xauth xdotool ffmpeg).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/assets/Tovren}"
game="${GAME:-$root/build/debug/app/game}"
font="$root/assets/fonts/DejaVuSans.ttf"
seconds=4
rate=30

for tool in xvfb-run ffmpeg xdotool; do
  command -v "$tool" >/dev/null || {
    echo "make_promo_videos: $tool is missing (apt-get install xvfb xauth xdotool ffmpeg)" >&2
    exit 1
  }
done
[[ -x "$game" ]] || { echo "make_promo_videos: no game binary at $game (build it first)" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# record LEVEL LEAD FILE: plays LEVEL by itself in a 720x1280 window and records SECONDS of it,
# LEAD seconds after the level started (so the army is already on its way).
record() {
  local level="$1" lead="$2" file="$3"
  LEVEL="$level" LEAD="$lead" FILE="$file" GAME_BIN="$game" DATA="$work/data-$level" \
    SECONDS_LONG="$seconds" RATE="$rate" xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
      "$GAME_BIN" --window 720x1280 --autoplay --watch --data-dir "$DATA" --exec "level $LEVEL" \
        --seconds 120 >"$DATA.log" 2>&1 &
      pid=$!
      for _ in $(seq 300); do
        grep -q "^watch: level $LEVEL started" "$DATA.log" 2>/dev/null && break
        sleep 0.1
      done
      sleep "$LEAD"
      ffmpeg -hide_banner -loglevel error -y -f x11grab -draw_mouse 0 -framerate "$RATE" -video_size 720x1280 \
        -i "$DISPLAY" -t "$SECONDS_LONG" -c:v libx264 -preset ultrafast -crf 10 "$FILE"
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null || true'
  [[ -s "$file" ]] || { echo "make_promo_videos: nothing recorded for level $level" >&2; exit 1; }
}

# titles TITLE COLOUR: the title at the top, a call to action that pulses at the bottom.
titles() {
  local title="$1" colour="$2"
  printf '%s' "drawtext=fontfile='$font':text='$title':fontsize=44:fontcolor=$colour:borderw=4:bordercolor=black@0.85:x=(w-text_w)/2:y=18,"
  printf '%s' "drawtext=fontfile='$font':text='PLAY NOW':fontsize=30:fontcolor=white:borderw=3:bordercolor=black@0.85:x=(w-text_w)/2:y=h-52:alpha='0.55+0.45*sin(2*PI*t)'"
}

# make NAME RECORDING LOOK TITLE COLOUR: the middle of the recording (no HUD), squared, given
# its look and titles.
make() {
  local name="$1" recording="$2" look="$3" title="$4" colour="$5"
  ffmpeg -hide_banner -loglevel error -y -i "$recording" \
    -vf "crop=720:720:0:300,$look,scale=360:360,$(titles "$title" "$colour"),format=yuv420p" \
    -r "$rate" -c:v libx264 -profile:v main -preset slow -crf 30 -g "$rate" -an \
    -movflags +faststart "$out/$name"
  echo "$out/$name: $(stat -c %s "$out/$name") bytes"
}

record 20 14 "$work/storm.mp4"
record 10 9 "$work/march.mp4"
record 5 7 "$work/gather.mp4"

# Warm dusk colours and a slow push in on the big battle.
make tower-rush.mp4 "$work/storm.mp4" \
  "hue=h=-28:s=1.15,eq=contrast=1.08:gamma=0.95,zoompan=z='1+0.0015*on':d=1:x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':s=720x720:fps=$rate" \
  "Tower Rush" gold
# Meadow greens, drifting across.
make sky-farm.mp4 "$work/march.mp4" \
  "colorbalance=rs=-0.12:gs=0.10:bs=-0.06,eq=saturation=1.3,zoompan=z=1.25:d=1:x='(iw-iw/zoom)*on/($seconds*$rate)':y='ih/2-ih/zoom/2':s=720x720:fps=$rate" \
  "Sky Farm" white
# Candy pinks and a gentle bounce.
make bubble-pop.mp4 "$work/gather.mp4" \
  "hue=h=45:s=1.25,eq=gamma=1.05,zoompan=z='1.15+0.05*sin(on/8)':d=1:x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':s=720x720:fps=$rate" \
  "Bubble Pop" hotpink
