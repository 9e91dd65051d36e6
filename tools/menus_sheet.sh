#!/usr/bin/env bash
# Makes docs/screens.png, the screens of a level (ready, play with the newcomer's hand, fail, win
# and bonus win), docs/cross-promotion.png (the start menu with its promo panel playing, whole
# size), and docs/screens-menus.png, the screens a player meets outside a level (settings
# with its switches on and off, a message box, the rate offer, the challenges menu on both pages,
# a challenge's page, the video unlock and a challenge's ready screen), each taken in a real
# window at 1080x1920 and reached as a player reaches it: by taps on the screen (and, for a bonus
# win, the developer console).
#
#   tools/menus_sheet.sh
#   GAME=build/release/app/game tools/menus_sheet.sh
#
# Needs Xvfb, xdotool and ImageMagick (apt-get install xvfb xauth xdotool imagemagick); the tests
# do not. Each shot is a fresh run on a data folder saved on level 5 (the first with the
# challenges button) and with the challenges' state the shot needs.
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${GAME:-$root/build/debug/app/game}"
font="$root/assets/fonts/DejaVuSans.ttf"

for tool in xvfb-run montage import xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "menus_sheet: $tool is missing (apt-get install xvfb xauth xdotool imagemagick python3)" >&2
    exit 2
  fi
done
if [[ ! -x "$game" ]]; then
  echo "menus_sheet: no game binary at $game (build it: cmake --build --preset debug)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Where the taps land, in window pixels (the UI's 1280 units of height are 1920 pixels).
challenges_button=792,1790
settings_button=114,258
sound_switch=765,660
music_switch=765,810
notifications_switch=765,1110
page_down=765,1516
first_entry=255,705  # the first entry of a page, top left
third_entry=825,705  # the third, top right
play_button=540,1176 # a challenge page's start button
fourth_star=672,975
console_close=1058,134 # the developer console's close box

# A data folder on common level 5 (progress.bin, version 0: level, best progress, bonus level)
# and, when given, challenges.bin (version 1, fifteen challenges: finished and unlocked by a
# video, then whether one was played).
save_data() { # DATA [FINISHED UNLOCKED]   (comma-separated 0-based indexes)
  python3 - "$@" <<'PY'
import os, struct, sys
data = sys.argv[1]
os.makedirs(data + "/Saves", exist_ok=True)
open(data + "/Saves/progress.bin", "wb").write(struct.pack("<iiii", 0, 5, 0, 1))
if len(sys.argv) > 2:
    ids = lambda s: {int(x) for x in s.split(",") if x}
    fin, unl = ids(sys.argv[2]), ids(sys.argv[3])
    flags = bytes(v for i in range(15) for v in (i in fin, i in unl))
    open(data + "/Saves/challenges.bin", "wb").write(struct.pack("<ii", 1, 15) + flags + b"\1")
PY
}

# No code of the game shows the rate offer (a rating is asked through the in-app review), so its
# shot runs on a copy of the assets whose game scene keeps the offer below a plain holder, out of
# reach of the hiding at every level start.
rate_offer_assets() {
  local dir="$work/rate-assets"
  mkdir -p "$dir"
  for entry in "$root"/assets/*; do
    [[ "$(basename "$entry")" == Scenes ]] || ln -s "$entry" "$dir/"
  done
  cp -r "$root/assets/Scenes" "$dir/Scenes"
  python3 - "$dir/Scenes/GameScene.json" <<'PY'
import json, sys
path = sys.argv[1]
text = open(path).read()
offer = '{ "template": "ui/screens/RateOffer" }'
holder = ('{ "name": "Holder", "layer": "UI", "components": [{ "type": "UiRect", "fields": '
          '{ "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } }], '
          '"children": [' + offer + '] }')
assert offer in text, "the game scene no longer places the rate offer as expected"
open(path, "w").write(text.replace(offer, holder))
json.load(open(path))
PY
  echo "$dir"
}

# shot NAME DATA EXTRA TAP...  (EXTRA: more arguments of the game, separated by "|"; a tap is X,Y,
# or wait:S to wait S seconds, key:NAME to press a key, type:TEXT to type)
shot() {
  local name="$1" data="$2" extra="$3"
  shift 3
  [[ -d "$data" ]] || save_data "$data"
  DATA="$data" EXTRA="$extra" GAME_BIN="$game" OUT="$work/$name.png" \
    xvfb-run -a -s "-screen 0 1080x1920x24" bash -c '
      extra=()
      [[ -n "$EXTRA" ]] && IFS="|" read -r -a extra <<<"$EXTRA"
      stdbuf -oL "$GAME_BIN" --window 1080x1920 --data-dir "$DATA" --trace-events "${extra[@]}" \
        --seconds 120 >"$DATA.log" 2>&1 &
      pid=$!
      # Ready once the level has shown its start menu and the bottom bar has slid in.
      for _ in $(seq 300); do
        grep -q "^ui show StartMenu" "$DATA.log" 2>/dev/null && break
        sleep 0.1
      done
      sleep 1.5
      for tap in "$@"; do
        case "$tap" in
          wait:*) sleep "${tap#wait:}" ;;
          key:*) xdotool key "${tap#key:}"; sleep 0.3 ;;
          type:*) xdotool type "${tap#type:}"; sleep 0.3 ;;
          *) xdotool mousemove "${tap%,*}" "${tap#*,}" click 1; sleep 1.2 ;;
        esac
      done
      sleep 0.8
      import -window root "$OUT"
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null' _ "$@"
  [[ -s "$work/$name.png" ]] || echo "menus_sheet: no picture for $name (see $data.log)" >&2
}

# The level's screens. A fresh data folder starts on level 1, where a newcomer is shown the way.
tap_to_play=540,1500
mkdir -p "$work/d-play"
shot level-start "$work/d-start" "" wait:0.5
shot level-play "$work/d-play" "" "$tap_to_play" wait:0.6
shot level-fail "$work/d-fail" "--exec|fail" wait:1.5
shot level-win "$work/d-win" "--exec|win" wait:0.1
shot level-bonus "$work/d-bonus" "--exec|bonus 1" wait:2 key:grave type:win key:Return \
  "$console_close" wait:1.2
mkdir -p "$root/docs"
montage -label "ready" "$work/level-start.png" -label "play" "$work/level-play.png" \
  -label "fail" "$work/level-fail.png" -label "win" "$work/level-win.png" \
  -label "bonus win" "$work/level-bonus.png" -tile 5x1 -geometry 360x640+6+6 -font "$font" \
  -pointsize 24 -background "#20232A" -fill "#E8ECF4" -depth 8 "$root/docs/screens.png"
echo "menus_sheet: wrote $root/docs/screens.png"

# The promo panel plays its first video a moment after the start menu is up.
shot cross-promotion "$work/d-promo" "" wait:2
cp "$work/cross-promotion.png" "$root/docs/cross-promotion.png"
echo "menus_sheet: wrote $root/docs/cross-promotion.png"

save_data "$work/d-progress" 0,1,2,3,4 2
save_data "$work/d-late" 0,1,2,3,4,5,6,7,8,9,10 2,5,8
save_data "$work/d-video" 0,1 ""

shot settings-on "$work/d-settings-on" "" "$settings_button"
shot settings-off "$work/d-settings-off" "" "$settings_button" "$sound_switch" \
  "$music_switch" "$notifications_switch"
shot message "$work/d-message" '--exec|ui.ShowMessage "No video available right now"' wait:0.5
shot rate "$work/d-rate" "--assets-dir|$(rate_offer_assets)" "$fourth_star"
shot challenges-1 "$work/d-progress" "" "$challenges_button"
shot challenges-2 "$work/d-late" "" "$challenges_button" "$page_down"
shot challenge-page "$work/d-progress" "" "$challenges_button" "$first_entry"
shot video-unlock "$work/d-video" "" "$challenges_button" "$third_entry"
shot challenge-ready "$work/d-progress" "" "$challenges_button" "$first_entry" "$play_button" \
  wait:2

labels=(
  -label "Settings" "$work/settings-on.png"
  -label "Settings, switched off" "$work/settings-off.png"
  -label "Message box" "$work/message.png"
  -label "Rate offer" "$work/rate.png"
  -label "Challenges, page 1" "$work/challenges-1.png"
  -label "Challenges, page 2" "$work/challenges-2.png"
  -label "A challenge's page" "$work/challenge-page.png"
  -label "Video unlock" "$work/video-unlock.png"
  -label "Challenge ready" "$work/challenge-ready.png"
)
mkdir -p "$root/docs"
montage "${labels[@]}" -tile 5x2 -geometry 270x480+6+6 -font "$font" -pointsize 20 \
  -background "#20232A" -fill "#E8ECF4" -depth 8 "$root/docs/screens-menus.png"
echo "menus_sheet: wrote $root/docs/screens-menus.png"
