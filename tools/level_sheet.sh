#!/usr/bin/env bash
# Makes docs/levels.png: the first frame of every common level at 1080x1920 and, below them,
# one frame of three levels in mid-battle (the autoplay bot storming, taken 1.2 s after the
# first fight began), so the look of the levels can be judged at a glance.
#
#   tools/level_sheet.sh [BATTLE_LEVELS...]      (default: 5 8 12)
#   GAME=build/release/app/game tools/level_sheet.sh
#
# Needs Xvfb and ImageMagick (apt-get install xvfb xauth imagemagick); the tests do not.
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${GAME:-$root/build/debug/app/game}"
levels=20
font="$root/assets/fonts/DejaVuSans.ttf"
battles=("${@:-5 8 12}")
read -r -a battles <<<"${battles[*]}"

for tool in xvfb-run montage import; do
  if ! command -v "$tool" >/dev/null; then
    echo "level_sheet: $tool is missing (apt-get install xvfb xauth imagemagick)" >&2
    exit 2
  fi
done
if [[ ! -x "$game" ]]; then
  echo "level_sheet: no game binary at $game (build it: cmake --build --preset debug)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
display=(xvfb-run -a -s "-screen 0 1080x1920x24")

# The first frame: the level is laid out and waits for the tap that starts it.
first_frame() {
  "${display[@]}" "$game" --window 1080x1920 --data-dir "$work/data$1" --exec "level $1" \
    --screenshot "$work/first$1.png" --at-frame 90 --frames 91 >/dev/null 2>&1
}

# A battle: the bot plays; the display is grabbed a moment after the first fight began.
battle_frame() {
  NUMBER="$1" OUT="$work/battle$1.png" DATA="$work/bdata$1" GAME_BIN="$game" \
    "${display[@]}" bash -c '
      "$GAME_BIN" --window 1080x1920 --data-dir "$DATA" --exec "level $NUMBER" --autoplay \
        --watch --seconds 90 >"$DATA.log" 2>&1 &
      pid=$!
      for _ in $(seq 600); do
        grep -q "^watch: a fight began" "$DATA.log" 2>/dev/null && break
        sleep 0.1
      done
      sleep 1.2
      import -window root "$OUT"
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null'
}

for n in $(seq "$levels"); do
  first_frame "$n" &
  if ((n % 5 == 0)); then wait; fi
done
wait
for n in "${battles[@]}"; do battle_frame "$n"; done

labels=()
for n in $(seq "$levels"); do labels+=(-label "Level $n" "$work/first$n.png"); done
montage "${labels[@]}" -tile 10x2 -geometry 270x480+6+6 -font "$font" -pointsize 22 "$work/firsts.png"
labels=()
for n in "${battles[@]}"; do labels+=(-label "Level $n, mid-battle" "$work/battle$n.png"); done
montage "${labels[@]}" -tile "${#battles[@]}x1" -geometry 540x960+6+6 -font "$font" -pointsize 26 \
  "$work/battles.png"
mkdir -p "$root/docs"
montage "$work/firsts.png" "$work/battles.png" -tile 1x2 -geometry +0+10 "$root/docs/levels.png"
echo "level_sheet: wrote $root/docs/levels.png"
