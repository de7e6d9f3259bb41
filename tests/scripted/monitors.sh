#!/usr/bin/env bash
# Two monitors on one screen, the primary one on the right (away from the
# desktop's origin), over a coloured root window: the saver fills the primary
# monitor, the other one is black, input on either ends the saver, and the
# windows follow monitors that go, come and change size.
orrin=$1 pictures=$2
source "$(dirname "$0")/lib.sh"
start_xvfb 2048x768
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs
xsetroot -solid '#30a050'
xrandr --setmonitor left 1024/270x768/200+0+0 none >/dev/null
xrandr --setmonitor right 1024/270x768/200+1024+0 screen >/dev/null
xrandr --output screen --primary
store_settings 50 0 1  # no leaves over the picture

start_saver() {
    "$orrin" /s & pid=$!
    wait_for_window Veltrane >/dev/null
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "the saver ended by itself"
}
saver_windows() { xwininfo -root -children | grep '"Veltrane"' | sed -E 's/.*  ([0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+)  .*/\1/' | sort | tr '\n' ' '; }
region() {  # region GEOMETRY NAME: that part of the screen
    import -window root -crop "$1" +repage "$WORK/$2.png"
}
brightness() { convert "$WORK/$1.png" -format '%[fx:mean]' info:; }
is_picture() {  # is_picture NAME WxH: Image1 stretched to WxH
    local m; m=$(picture_mae "$WORK/$1.png" "$pictures/Image1.jpg" "$2")
    echo "$1: MAE against Image1 $m"
    awk -v m="$m" 'BEGIN { exit !(m < 0.04) }' || fail "$1 is not Image1 filling it (MAE $m)"
}

start_saver
[ "$(saver_windows)" = "1024x768+0+0 1024x768+1024+0 " ] || fail "windows: $(saver_windows)"
region 1024x768+1024+0 primary
is_picture primary 1024x768
region 1024x768+0+0 other
awk -v b="$(brightness other)" 'BEGIN { exit !(b < 0.01) }' || fail "the other monitor is not black"
xdotool key a
expect_exit "$pid" 2 0 "a key did not end the saver"

# On the other monitor: a button ends it, and so does a move of more than 10 pixels.
xdotool mousemove 300 300
start_saver
xdotool click 1
expect_exit "$pid" 2 0 "a button on the other monitor did not end the saver"
start_saver
xdotool mousemove 310 290; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a move of 10 pixels on the other monitor ended the saver"
xdotool mousemove 289 300
expect_exit "$pid" 2 0 "a move of 11 pixels on the other monitor did not end the saver"

# Monitors going, coming and changing while the saver runs.
start_saver
xrandr --delmonitor left >/dev/null; sleep 1
[ "$(saver_windows)" = "1024x768+1024+0 " ] || fail "after a monitor went: $(saver_windows)"
xrandr --delmonitor right >/dev/null
xrandr --setmonitor right 800/200x600/150+1024+100 screen >/dev/null; sleep 2
[ "$(saver_windows)" = "800x600+1024+100 " ] || fail "after the primary changed: $(saver_windows)"
region 800x600+1024+100 resized
is_picture resized 800x600
xrandr --setmonitor left 1024/270x768/200+0+0 none >/dev/null; sleep 1
[ "$(saver_windows)" = "1024x768+0+0 800x600+1024+100 " ] || fail "after a monitor came: $(saver_windows)"
kill -0 "$pid" 2>/dev/null || fail "the saver ended while the monitors changed"
xdotool key a
expect_exit "$pid" 2 0 "a key did not end the saver after the monitors changed"
echo "monitors: all passed"
