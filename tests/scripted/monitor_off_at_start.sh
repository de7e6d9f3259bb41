#!/usr/bin/env bash
# Started while every monitor is off, the saver waits quietly (no box, still
# running); once a monitor comes on it takes the display and shows the
# picture there, full size, as after a resize. Monitors going off while it
# runs and coming back are followed the same way.
orrin=$1 pictures=$2
source "$(dirname "$0")/lib.sh"
size=1024x768
start_xvfb "$size"
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs
store_settings 50 0 1   # no leaves over the picture
monitors_off() {
    # The server cannot shrink its screen to nothing, and says so; the output goes off all the same.
    xrandr --output screen --off >/dev/null 2>&1 || true
    [ -z "$(xrandr --listmonitors | tail -n +2)" ] || fail "a monitor is still on: $(xrandr --listmonitors)"
}
monitor_on() { xrandr --output screen --mode "$size" >/dev/null; }
saver_window() { xwininfo -root -children | grep '"Veltrane"' | sed -E 's/.*  ([0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+)  .*/\1/'; }
other_windows() { xwininfo -root -children | grep -E '^ +0x' | grep -v -e '"Veltrane"' -e '"orrin": ()' -e 'Qt Selection Owner' || true; }
shows_picture() {  # shows_picture WHAT: Image1 fills the screen
    local m t=0
    while :; do
        import -window root "$WORK/shot.png"
        m=$(picture_mae "$WORK/shot.png" "$pictures/Image1.jpg" "$size")
        awk -v m="$m" 'BEGIN { exit !(m < 0.04) }' && break
        t=$((t + 1)); ((t < 20)) || fail "$1: the screen is not Image1 (MAE $m), windows: $(saver_window)"
        sleep 0.25
    done
    echo "$1: MAE against Image1 $m"
}

monitors_off
"$orrin" /s & pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the saver ended with no monitor on"
[ -z "$(other_windows)" ] || fail "with no monitor on, a window other than the saver's: $(other_windows)"
monitor_on
sleep 1
[ "$(saver_window)" = "$size+0+0" ] || fail "after a monitor came on, the saver's window: $(saver_window)"
shows_picture "after a monitor came on"

# Off and on again while it runs.
monitors_off
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the saver ended when every monitor went off"
[ -z "$(other_windows)" ] || fail "with every monitor off, a window other than the saver's: $(other_windows)"
monitor_on
sleep 1
shows_picture "after the monitor came on again"
xdotool key a
expect_exit "$pid" 2 0 "a key did not end the saver"
echo "monitor_off_at_start: all passed"
