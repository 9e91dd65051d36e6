#!/usr/bin/env bash
# Soak run: the autoplay bot plays LEVELS levels in a row headless through the screens (each ends
# with the leader's second death, or with the skip-level button 2 s after the last enemy house
# falls or after SECONDS_PER_LEVEL of game time; then the next common level is loaded). The first
# death of a level takes the second chance, and the leader must stand again and play on. Fails on
# a crash, a non-zero exit, an error line in the log, too few levels played, a second chance after
# which the play did not go on, or resident memory that grew by more than MAX_DRIFT_KB (default
# 1024) between the end of the warm-up (WARMUP_LEVELS, default 100) and the last level.
#
#   tools/soak.sh [GAME_BINARY]        (default: build/release/app/game)
#   LEVELS=1000 SECONDS_PER_LEVEL=60 MAX_DRIFT_KB=1024 tools/soak.sh
#   GAME_ARGS="--assets-dir DIR" tools/soak.sh        (extra flags for the game)
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/app/game}"
levels="${LEVELS:-1000}"
max_drift="${MAX_DRIFT_KB:-1024}"
# The allocator's footprint settles over the first levels (each start-menu video starts a decoder
# thread, whose heap arena grows to its working size), so drift is measured from there on.
warmup="${WARMUP_LEVELS:-100}"
seconds="${SECONDS_PER_LEVEL:-60}"
common_levels=20
# A safety net only: every level ends well before this many frames.
frames=$(((levels + 1) * (seconds + 10) * 60))

if [[ ! -x "$game" ]]; then
  echo "soak: no game binary at $game (build it: cmake --preset release && cmake --build --preset release -j 6)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/soak.log"

start=$(date +%s)
# shellcheck disable=SC2086  # GAME_ARGS is a list of flags
"$game" --headless --autoplay --frames "$frames" --data-dir "$work/data" ${GAME_ARGS:-} \
  --exec "autoplay.levelseconds $seconds" --exec "autoplay.cycle $common_levels" \
  --exec "autoplay.quitafter $levels" >"$log" 2>&1
status=$?
elapsed=$(($(date +%s) - start))

rss_after() {  # resident kB printed when level $1 ended
  sed -n "s/^autoplay: level end $1 rss \([0-9]*\) kB$/\1/p" "$log"
}

failed=0
played=$(grep -c '^autoplay: level end ' "$log")
deaths=$(grep -c '^autoplay: the leader died' "$log")
revived=$(grep -c '^autoplay: revived at' "$log")
played_on=$(grep -c '^autoplay: playing on from' "$log")
declined=$(grep -c '^autoplay: declining the second chance' "$log")
cleared=$(grep -c '^autoplay: level cleared' "$log")
errors=$(grep -c '^\[error\]' "$log")

echo "soak: $played levels played in ${elapsed} s wall time (exit status $status)"
echo "soak: $cleared cleared, $declined ended by the leader's second death, the rest by the time limit"
echo "soak: $deaths deaths, $revived second chances taken, $played_on of them played on"
if ((status != 0)); then
  echo "soak: FAILED: the game exited with status $status"
  tail -n 20 "$log"
  failed=1
fi
if ((errors > 0)); then
  echo "soak: FAILED: $errors error lines in the log; the first ones:"
  grep '^\[error\]' "$log" | head -n 10
  failed=1
fi
if ((played_on < revived)); then
  echo "soak: FAILED: $((revived - played_on)) second chances left the level without a leader"
  failed=1
fi
if ((played < levels)); then
  echo "soak: FAILED: only $played of $levels levels played"
  failed=1
fi

((warmup < levels)) || warmup=1
early=$(rss_after "$warmup")
late=$(rss_after "$levels")
if [[ -n "$early" && -n "$late" ]]; then
  echo "soak: resident memory after level $warmup: $early kB, after level $levels: $late kB ($((late - early)) kB more)"
  if ((late - early > max_drift)); then
    echo "soak: FAILED: memory grew by more than $max_drift kB"
    failed=1
  fi
fi
exit $failed
