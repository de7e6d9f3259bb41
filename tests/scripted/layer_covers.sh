#!/usr/bin/env bash
# The saver above everything on a compositor with a layer shell (a headless
# wlroots compositor at 1920x1080): a panel on the top layer there before it,
# and a notification on the overlay layer opened while it runs, do not show
# over its picture; a 3-pixel move keeps it, 12 pixels end it, a key ends it,
# SIGTERM ends it, each with status 0. With two outputs the picture is on the
# first and the second is black; an output plugged in while it runs turns
# black too. What a notification there before it does is printed: this
# compositor draws the older of two overlay surfaces above the newer.
#
#   layer_covers.sh ORRIN TEST-PROGRAMS-DIR PICTURES
source "$(dirname "$0")/wayland_lib.sh"
install_program "$1"
for program in orrin-test-pointer orrin-test-layer; do install_program "$2/$program"; done
pictures=$3

# layer panel|notification RRGGBB: a desktop's surface of that colour, there
# until the compositor stops.
layer() {
    as_user "$BIN/orrin-test-layer" "$1" "$2" >"$WORK/layer-$1.out" 2>&1 &
    wait_until "the $1 shown" grep -q ok "$WORK/layer-$1.out"
}
# picture_over_all SHOT: the picture over the whole output, and over the
# panel's strip and the notifications' corner in particular (each small
# enough to hide in the whole output's figure); CORNER=no leaves the corner out.
picture_over_all() {
    local want="$WORK/want.png" area mae measured="" areas="1920x1080+0+0 1920x40+0+0"
    [ -f "$want" ] || convert "$pictures/Image1.jpg" -filter point -resize '1920x1080!' "$want"
    [ "${CORNER:-yes}" = no ] || areas+=" 440x160+1480+0"
    convert "$1" "$want" -alpha off -compose difference -composite "$WORK/difference.miff"
    for area in $areas; do
        mae=$(convert "$WORK/difference.miff" -crop "$area" +repage -format '%[fx:mean]' info:)
        measured+="$area: $mae "
        awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }' || { echo "mean differences $measured"; return 1; }
    done
    echo "mean differences $measured"
}
saver() {
    as_user "$BIN/orrin" /s & pid=$!
    wait_for_screen "$pid" "the picture over everything" picture_over_all HEADLESS-1
}

start_sway
start_pointer
start_keyboard
pointer to 960 540
layer panel 3080ff
saver
layer notification 30ff00
wait_for_screen "$pid" "the picture over a notification opened while it runs" picture_over_all HEADLESS-1
pointer by 3 0
still_running "$pid" 1 "a 3-pixel move"
pointer by 0 -3
still_running "$pid" 1 "another 3-pixel move"
pointer by 9 3  # 12 pixels right of where the pointer stood at the start
expect_exit "$pid" 5 0 "a 12-pixel move"

# Now the notification was there before the saver.
as_user "$BIN/orrin" /s & pid=$!
CORNER=no wait_for_screen "$pid" "the picture over everything but the notifications" picture_over_all HEADLESS-1
screenshot "$WORK/early.png" HEADLESS-1
early=$(convert "$WORK/early.png" -crop 400x120+1500+20 +repage -format '%[fx:mean.g]' info:)
echo "a notification there before the saver: mean green $early in its corner (1 shown, under 0.5 covered)"
press_key
expect_exit "$pid" 5 0 "a key"

as_user "$BIN/orrin" /s & pid=$!
CORNER=no wait_for_screen "$pid" "the picture" picture_over_all HEADLESS-1
kill -TERM "$(pgrep -P "$pid")"  # the saver is the child of the user's shell
expect_exit "$pid" 5 0 "SIGTERM"

# A second output there before the saver, a third plugged in while it runs.
sway_msg create_output
wait_until "a second output" has_output HEADLESS-2
as_user "$BIN/orrin" /s & pid=$!
CORNER=no wait_for_screen "$pid" "the picture, with two outputs" picture_over_all HEADLESS-1
wait_for_black "$pid" HEADLESS-2
sway_msg create_output
wait_until "a third output" has_output HEADLESS-3
wait_for_black "$pid" HEADLESS-3
CORNER=no wait_for_screen "$pid" "the picture, with three outputs" picture_over_all HEADLESS-1
press_key
expect_exit "$pid" 5 0 "a key with three outputs"
echo "PASS"
