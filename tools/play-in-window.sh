#!/bin/bash
# Plays levels in the real game window with the mouse, the way a person would, and prints the
# stored progress after each level. The moves come from the game's own autoplay: it plays the
# levels headless first and records its presses and releases; this script then drags the mouse
# through the same swipes and clicks in a window, with pauses long enough for every slide to end.
#
#   tools/play-in-window.sh [LEVELS]        (default 5; needs xdotool; run it under xvfb-run
#                                            when there is no desktop)
#
#   xvfb-run -a -s "-screen 0 1920x1080x24" tools/play-in-window.sh 5
#
# Exits 0 when the stored level has advanced by LEVELS, 1 otherwise. Takes about a minute and a
# half a level: swipes are read on the wall clock, so the window plays in real time.
set -euo pipefail

levels=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${ROLLBRIDGE_EXE:-$root/build/default/rollbridge}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v xdotool >/dev/null || { echo "play-in-window: needs xdotool (apt install xdotool)" >&2; exit 1; }
[ -x "$game" ] || { echo "play-in-window: no game at $game (run make build first)" >&2; exit 1; }

# 1. The autoplay's recording of the same levels from the same fresh start.
"$game" --headless --autoplay --levels "$levels" --data-dir "$work/headless" --record "$work/moves.replay" >/dev/null

# 2. The game in a window, from a fresh data folder.
"$game" --data-dir "$work/window" >"$work/game.log" 2>&1 &
pid=$!
sleep 3
window=$(xdotool search --sync --pid "$pid" --onlyvisible | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Game pixels (720 wide, y up) to desktop pixels.
gx() { echo $((X + $1 * WIDTH / 720)); }
gy() { echo $((Y + HEIGHT - $1 * HEIGHT / 1560)); }
stored_level() { grep -o '"level": *[0-9]*' "$work/window/prefs.json" 2>/dev/null | grep -o '[0-9]*$' || echo 1; }

number='(-?[0-9.]+)'
pattern="\"mouse\": \"(down|up)\", \"x\": $number, \"y\": $number"
while read -r line; do
  [[ $line =~ $pattern ]] || continue
  kind=${BASH_REMATCH[1]} x=${BASH_REMATCH[2]%.*} y=${BASH_REMATCH[3]%.*}
  if [ "$kind" = down ]; then
    downX=$x downY=$y
    continue
  fi
  if [ "$x" = "$downX" ] && [ "$y" = "$downY" ]; then
    # A click on the result screen's button, once the screen has come up.
    sleep 9
    xdotool mousemove "$(gx "$x")" "$(gy "$y")" click 1
    sleep 5
    echo "level done; stored level now $(stored_level)"
  else
    # A swipe: a 0.15 s drag from the press to the release, then time for the slide.
    xdotool mousemove "$(gx "$downX")" "$(gy "$downY")" mousedown 1
    for i in 1 2 3 4 5; do
      xdotool mousemove "$(gx $((downX + (x - downX) * i / 5)))" "$(gy $((downY + (y - downY) * i / 5)))"
      sleep 0.03
    done
    xdotool mouseup 1
    sleep 4
  fi
done <"$work/moves.replay"

kill -TERM "$pid"
wait "$pid" || true
final=$(stored_level)
echo "stored level $final after $levels level(s) played in the window"
[ "$final" -eq $((1 + levels)) ]
