#!/usr/bin/env bash
# The autoplay bot on every shipped level: common levels 1 to 20 and the bonus levels, each in a
# game of its own, headless, with SECONDS of game time to clear it (every enemy house down). One
# line per level: the time it was cleared at, or why not (the bot's give-up lines say what was
# left of a house), or the game's exit status when it did not end well. Exits 1 when a level was
# not cleared.
#
#   tools/bot_levels.sh [GAME_BINARY]         (default: build/release/app/game)
#   SECONDS_PER_LEVEL=240 JOBS=4 LEVELS="7 8" BONUS="1" tools/bot_levels.sh
#   KEEP_LOGS=DIR tools/bot_levels.sh         (each game's output kept as DIR/KIND-NUMBER.log)
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/app/game}"
seconds="${SECONDS_PER_LEVEL:-240}"
jobs="${JOBS:-4}"
levels="${LEVELS:-$(seq 1 20)}"
bonus="${BONUS:-$(seq 1 5)}"

if [[ ! -x "$game" ]]; then
  echo "bot_levels: no game binary at $game" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keep="${KEEP_LOGS:-}"

# play KIND NUMBER: the level is loaded by the console once the first one has started; the bot
# quits when it has ended (the second level started in the run).
play() {
  local kind=$1 number=$2 name="$1-$2"
  local command="level"
  [[ $kind == bonus ]] && command="bonus"
  "$game" --headless --autoplay --frames $(((seconds + 30) * 60)) --data-dir "$work/$name" \
    --exec "$command $number" --exec "autoplay.levelseconds $seconds" \
    --exec "autoplay.revives 1" --exec "autoplay.quitafter 2" >"$work/$name.log" 2>&1
  echo $? >"$work/$name.status"
}

runs=()
for n in $levels; do runs+=("common $n"); done
for n in $bonus; do runs+=("bonus $n"); done
running=0
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086  # "kind number"
  play $run &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for run in "${runs[@]}"; do
  name="${run/ /-}"
  log="$work/$name.log"
  cleared=$(sed -n 's/^autoplay: level cleared at \(.*\)$/\1/p' "$log" | head -1)
  deaths=$(grep -c '^autoplay: the leader died' "$log")
  status=$(cat "$work/$name.status")
  if ((status != 0)); then
    failed=1
    echo "bot_levels: $run ended with exit status $status (a crash?): $(tail -1 "$log")"
  elif [[ -n $cleared ]]; then
    echo "bot_levels: $run cleared at $cleared ($deaths deaths)"
  else
    failed=1
    gave_up=$(grep -c '^autoplay: gave up' "$log")
    first=$(grep -m1 '^autoplay: gave up' "$log" | sed 's/^autoplay: //')
    end=$(grep -E '^autoplay: (time limit|declining)' "$log" | tail -1 | sed 's/^autoplay: //')
    echo "bot_levels: $run NOT cleared ($deaths deaths, $gave_up houses given up, first: ${first:--}; ${end:-no end})"
  fi
done
if [[ -n $keep ]]; then
  mkdir -p "$keep" && cp "$work"/*.log "$keep"/
fi
exit $failed
