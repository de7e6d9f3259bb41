#!/usr/bin/env bash
# At a device pixel ratio of 2 (QT_SCALE_FACTOR=2): the preview and the
# daemon's window are filled exactly with Image1 stretched to the host's
# size, even sizes the ratio does not divide; the full-screen saver's
# "more than 10 pixels" is in device pixels.
orrin=$1 host=$2 pictures=$3
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs
scaled=(env QT_SCALE_FACTOR=2)  # only the saver: the host windows' sizes are device sizes
store_settings 50 0 1  # no leaves over the picture

mae() { picture_mae "$1" "$pictures/$2.jpg" "$3"; }  # mae SHOT PICTURE WxH
expect_picture() {  # expect_picture SHOT WxH LIMIT WHAT: SHOT is Image1 stretched to WxH
    [ "$(identify -format '%wx%h' "$1")" = "$2" ] || fail "$4: the shot is $(identify -format '%wx%h' "$1"), not $2"
    local m1 m2; m1=$(mae "$1" Image1 "$2") m2=$(mae "$1" Image2 "$2")
    echo "$4: MAE against Image1 $m1 (against Image2 $m2)"
    awk -v m="$m1" -v o="$m2" -v l="$3" 'BEGIN { exit !(m < l && m < o / 2) }' || fail "$4: not Image1 filling the window (MAE $m1)"
}
child_of_host() {
    for _ in $(seq 100); do xwininfo -id "$hostid" -children | grep -q '"Veltrane"' && return 0; sleep 0.1; done
    fail "no saver window inside the host's window"
}

for size in 152x112 151x113; do
    hostid=$(start_host "${size%x*}" "${size#*x}")
    "${scaled[@]}" "$orrin" /p "$hostid" & pid=$!
    child_of_host
    sleep 1  # the picture comes 100 ms after the start
    import -window "$hostid" "$WORK/shot.png"
    expect_picture "$WORK/shot.png" "$size" 0.08 "preview $size"
    kill -TERM "$pid"; expect_exit "$pid" 1 0 "preview $size"
    kill "$(cat "$WORK/host.pid")"; rm -f "$WORK/host.pid"
done

for size in 800x600 801x601; do
    hostid=$(start_host "${size%x*}" "${size#*x}")
    XSCREENSAVER_WINDOW="$hostid" "${scaled[@]}" "$orrin" -root & pid=$!
    child_of_host
    sleep 2
    import -window "$hostid" "$WORK/shot.png"
    expect_picture "$WORK/shot.png" "$size" 0.04 "daemon's window $size"
    kill -TERM "$pid"; expect_exit "$pid" 1 0 "daemon's window $size"
    kill "$(cat "$WORK/host.pid")"; rm -f "$WORK/host.pid"
done

# Full screen: the whole screen in device pixels, and moves measured in them.
xdotool mousemove 501 401
"${scaled[@]}" "$orrin" /s & pid=$!
wait_for_window Veltrane >/dev/null
sleep 1.5
import -window root "$WORK/shot.png"
expect_picture "$WORK/shot.png" 1024x768 0.04 "full screen"
xdotool mousemove 511 391; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "a move of 10 device pixels on both axes ended the saver"
xdotool mousemove 501 390
expect_exit "$pid" 2 0 "a move of 11 device pixels up did not end the saver"
echo "hidpi: all passed"
