#!/usr/bin/env bash
# The full-screen saver on a screen of the given size: it shows Image1
# stretched to the screen, paints a part uncovered again, and it ends on a key, a button or a move of more
# than 10 pixels on an axis, and not on a move of exactly 10. With "no-shm" the
# X server lacks MIT-SHM, so the frames go through Qt's painting.
orrin=$1 pictures=$2 size=${3:-1024x768} server=${4:-}
source "$(dirname "$0")/lib.sh"
if [ "$server" = no-shm ]; then start_xvfb "$size" -extension MIT-SHM; else start_xvfb "$size"; fi
# One client stays connected, so that the server does not reset between runs.
xdotool sleep 100000 &
write_settings() { store_settings 50 "$1" 1; }  # write_settings PICTURE: the three leaf layers on (1) or off (0)
start_saver() {
    "$orrin" /s & pid=$!
    wait_for_window Veltrane >/dev/null
    sleep 1  # a few frames
    kill -0 "$pid" 2>/dev/null || fail "the saver ended by itself"
}
still_running() { sleep 0.5; kill -0 "$pid" 2>/dev/null || fail "$1"; }

# Without leaves the screen is Image1 stretched to it (nearest pixel), in 16-bit colour.
write_settings 0
start_saver
import -window root "$WORK/shot.png"
mae() { picture_mae "$WORK/shot.png" "$pictures/$1.jpg" "$size"; }  # mae PICTURE: the screen against it
mae1=$(mae Image1) mae2=$(mae Image2)
black=$(convert "$WORK/shot.png" -format '%[fx:mean]' info:)
echo "screen against Image1: normalised MAE $mae1 (against Image2: $mae2); mean brightness $black"
awk -v m="$mae1" -v o="$mae2" 'BEGIN { exit !(m < 0.04 && m < o / 2) }' || fail "the screen is not Image1 (MAE $mae1)"
awk -v b="$black" 'BEGIN { exit !(b > 0.05) }' || fail "the screen is black"
# Another window laid over the saver and taken away: the uncovered part is the picture again.
xmessage -geometry 500x350+60+40 "over the saver" >/dev/null 2>&1 & cover=$!
sleep 1
kill "$cover"; wait "$cover" 2>/dev/null || true
still_running "the saver ended under another window"
import -window root "$WORK/shot.png"
mae1=$(mae Image1)
echo "screen against Image1 after an expose: normalised MAE $mae1"
awk -v m="$mae1" 'BEGIN { exit !(m < 0.04) }' || fail "the uncovered part was not painted again (MAE $mae1)"
xdotool key a
expect_exit "$pid" 5 0 "a key did not end the saver"

write_settings 1
start_saver
xdotool click 3
expect_exit "$pid" 5 0 "a button did not end the saver"

# Moves measured from where the pointer stood when the saver started.
start_saver
eval "$(xdotool getmouselocation --shell)"
ox=$X oy=$Y
xdotool mousemove $((ox + 10)) "$oy"; still_running "a move of 10 px right ended the saver"
xdotool mousemove "$ox" $((oy - 10)); still_running "a move of 10 px up ended the saver"
xdotool mousemove $((ox - 10)) $((oy + 10)); still_running "a move of 10 px on both axes ended the saver"
xdotool mousemove "$ox" $((oy + 11))
expect_exit "$pid" 5 0 "a move of 11 px down did not end the saver"

start_saver
eval "$(xdotool getmouselocation --shell)"
for step in 3 6 9 11; do xdotool mousemove $((X - step)) "$Y"; sleep 0.1; done
expect_exit "$pid" 5 0 "small moves adding up to 11 px did not end the saver"
echo "saver_screen $size${server:+ $server}: all passed"
