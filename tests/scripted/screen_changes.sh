#!/usr/bin/env bash
# The screen's mode and monitors changed in a tight loop while the saver runs:
# each time the screen shrinks the server pulls the pointer into it, and the
# screen may grow back before the saver hears of that move. No such move ends
# the saver, however the events interleave; a user's 12-pixel move after it
# still does.
#
#   screen_changes.sh ORRIN [ROUNDS]
orrin=$1 rounds=${2:-40}
source "$(dirname "$0")/lib.sh"
start_xvfb 1920x1080
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset
xrandr --newmode 800x600 40 800 840 968 1056 600 601 605 628
xrandr --addmode screen 800x600
xdotool mousemove 960 540
"$orrin" /s & pid=$!
wait_for_window Veltrane >/dev/null
sleep 1
for ((i = 0; i < rounds; i++)); do
    xrandr --output screen --mode 800x600 --setmonitor A 800/200x600/150+0+0 screen >/dev/null 2>&1 || true
    xrandr --delmonitor A --output screen --mode 1920x1080 >/dev/null 2>&1 || true
done
sleep 1
kill -0 "$pid" 2>/dev/null || { rc=0; wait "$pid" || rc=$?; fail "the saver ended by itself (rc $rc) with the pointer at $(xdotool getmouselocation)"; }
[ "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=' | tr '\n' ' ')" = "X=799 Y=540 " ] ||
    fail "the server did not pull the pointer into the small screen: $(xdotool getmouselocation)"
xdotool mousemove_relative 12 0
expect_exit "$pid" 5 0 "a 12-pixel move after the screen changes"
