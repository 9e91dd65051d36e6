#!/usr/bin/env bash
# Plays a level the way a newcomer would, through real input events in a virtual X display:
# taps to start, then for SECONDS makes short drags in the four directions (mostly up, toward
# the enemy ahead, with some sideways and back), and reports whether the leader fell into the
# sea and whether a fight began. Reads the game's --watch lines.
#
#   tools/newcomer.sh LEVEL [SECONDS]          (default 30)
#   GAME=build/release/app/game tools/newcomer.sh 2
#
# Exit status 0: no fall and a fight within SECONDS; 1: otherwise; 2: cannot run.
# Needs xdotool and Xvfb (apt-get install xdotool xvfb xauth); the tests do not.
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
level="${1:-}"
seconds="${2:-30}"
game="${GAME:-$root/build/debug/app/game}"

if ! [[ "$level" =~ ^[0-9]+$ && "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/newcomer.sh LEVEL [SECONDS]" >&2
  exit 2
fi
for tool in xdotool xvfb-run; do
  if ! command -v "$tool" >/dev/null; then
    echo "newcomer: $tool is missing (apt-get install xdotool xvfb xauth)" >&2
    exit 2
  fi
done
if [[ ! -x "$game" ]]; then
  echo "newcomer: no game binary at $game (build it: cmake --build --preset debug)" >&2
  exit 2
fi

# Under the virtual display, the same script plays; outside it, it starts one.
if [[ -z "${NEWCOMER_INNER:-}" ]]; then
  NEWCOMER_INNER=1 exec xvfb-run -a -s "-screen 0 720x1500x24" "$0" "$@"
fi

work="$(mktemp -d)"
log="$work/game.log"
"$game" --watch --data-dir "$work/data" --exec "level $level" --seconds $((seconds + 20)) \
  >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

window="$(timeout 20 xdotool search --sync --name "Stickman Army" | head -n1)"
if [[ -z "$window" ]]; then
  echo "newcomer: the game's window did not open" >&2
  exit 2
fi
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
cx=$((WIDTH / 2))
cy=$((HEIGHT * 7 / 10))  # where a thumb rests: the lower part of the screen
drag=$((WIDTH / 9))      # a short drag, about a fifth of the joystick's reach at most

started() { grep -q "^watch: level $level started" "$log"; }
for _ in $(seq 40); do
  started && break
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  sleep 0.5
done
if ! started; then
  echo "newcomer: level $level did not start" >&2
  exit 2
fi

# One short drag: press, slide a little over a moment, hold, let go.
swipe() {
  local dx=$1 dy=$2 hold=$3
  xdotool mousemove --window "$window" "$cx" "$cy" mousedown 1
  for step in 1 2 3 4; do
    sleep 0.04
    xdotool mousemove --window "$window" $((cx + dx * step / 4)) $((cy + dy * step / 4))
  done
  sleep "$hold"
  xdotool mouseup 1
  sleep 0.3
}

moves=(up up left up right up down up right left up up)
end=$((SECONDS + seconds))
i=0
while ((SECONDS < end)) && kill -0 "$pid" 2>/dev/null; do
  case "${moves[i % ${#moves[@]}]}" in
    up) swipe 0 "-$drag" 1.2 ;;
    down) swipe 0 "$drag" 0.8 ;;
    left) swipe "-$drag" 0 0.8 ;;
    right) swipe "$drag" 0 0.8 ;;
  esac
  i=$((i + 1))
done

fight="$(grep -m1 '^watch: a fight began' "$log")"
fall="$(grep -m1 '^watch: the leader fell into the sea' "$log")"
echo "newcomer: level $level, $i short drags in ${seconds} s"
say() { if [[ -n "$2" ]]; then echo "  $1 yes (${2#watch: })"; else echo "  $1 no"; fi; }
say "fall: " "$fall"
say "fight:" "$fight"
[[ -z "$fall" && -n "$fight" ]]
