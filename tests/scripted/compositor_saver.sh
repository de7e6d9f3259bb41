#!/usr/bin/env bash
# The saver natively on one of the Wayland compositors of Linux desktops,
# headless at 1920x1080: it covers the whole screen with its picture (the
# desktop's own panel or top bar included, and a notification there before
# it on KWin; what one opened while it runs does is said), the compositor's memory stays
# flat while it runs, a 3-pixel move keeps it and 12 pixels end it, a key ends
# it, SIGTERM ends it, and so does the compositor going away, each time with
# status 0.
#
#   compositor_saver.sh weston-x11|mutter|gnome-shell|kwin|sway ORRIN TEST-PROGRAMS-DIR PICTURES [SECONDS=20]
#
# SECONDS is how long the compositor's memory is watched.
source "$(dirname "$0")/compositors_lib.sh"
compositor=$1 pictures=$4 seconds=${5:-20}
install_program "$2"
for program in orrin-test-pointer orrin-test-layer orrin-test-fake-input; do install_program "$3/$program"; done

# start_saver: the saver, its picture on the screen where the compositor can
# show what it shows; PID names it.
start_saver() {
    as_user "$BIN/orrin" /s &
    pid=$!
    if [ "$HAS_SCREENSHOT" = yes ]; then
        wait_for_screen "$pid" "the picture over everything" picture_everywhere
    else
        still_running "$pid" 3 "$compositor, the start"
    fi
}

# picture_everywhere SHOT: the picture on the whole screen, also where the
# desktop keeps its bar along the top and, on KWin, its notification in the
# top right corner (each small enough to hide in the whole screen's figure).
# Within the overlay layer KWin puts the newer surface above, the saver's
# covers above a notification already there; sway draws the older above
# (layer_covers.sh holds what it does). GNOME's shell keeps its own
# notification banners above every window: no client can cover them there.
picture_everywhere() {
    local want="$WORK/want.png" area mae measured="" areas="1920x1080+0+0 1920x40+0+0"
    [ -f "$want" ] || convert "$pictures/Image1.jpg" -filter point -resize '1920x1080!' "$want"
    [ "$compositor" != kwin ] || areas+=" 440x160+1480+0"
    convert "$1" "$want" -alpha off -compose difference -composite "$WORK/difference.miff"
    for area in $areas; do
        mae=$(convert "$WORK/difference.miff" -crop "$area" +repage -format '%[fx:mean]' info:)
        measured+="$area: $mae "
        awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }' || { echo "mean differences $measured"; return 1; }
    done
    echo "mean differences $measured"
}
# late_notification: a notification opened while the saver runs, and what
# the screen shows of it (within one layer a compositor may stack the newer
# surface above); said, not held.
late_notification() {
    local green
    start_layer notification 30ff00
    screenshot "$WORK/late.png" || return 0
    green=$(convert "$WORK/late.png" -crop 400x120+1500+20 +repage -format '%[fx:mean.g]' info:)
    echo "$compositor: a notification opened while the saver runs: mean green $green in its corner (1 shown, under 0.5 covered)"
}

start_compositor "$compositor"
[ "$HAS_INPUT" = no ] || start_input
if [ "$HAS_LAYER_SHELL" = yes ]; then
    start_layer panel 3080ff
    start_layer notification ff3000
fi
start_saver
# Memory the compositor keeps for each frame would be hundreds of megabytes
# in these seconds; what a first frame costs is behind it by now.
rss0=$(rss_kib "$COMPOSITOR_PID")
still_running "$pid" "$seconds" "$compositor, the memory watched"
rss1=$(rss_kib "$COMPOSITOR_PID")
echo "$compositor: compositor memory $((rss0 / 1024)) MiB -> $((rss1 / 1024)) MiB in ${seconds} s"
((rss1 - rss0 < 32 * 1024)) || fail "$compositor grew by $(((rss1 - rss0) / 1024)) MiB in $seconds s while the saver ran"
[ "$HAS_SCREENSHOT" = no ] || wait_for_screen "$pid" "the picture over everything" picture_everywhere
[ "$compositor" != kwin ] || late_notification

if [ "$HAS_INPUT" = yes ]; then
    input_move 3 0
    still_running "$pid" 1 "$compositor, a 3-pixel move"
    input_move 0 -3
    still_running "$pid" 1 "$compositor, another 3-pixel move"
    input_move 9 3  # 12 pixels right of where the pointer stood at the start
    expect_exit "$pid" 5 0 "$compositor, a 12-pixel move"
    start_saver
    input_key
    expect_exit "$pid" 5 0 "$compositor, a key"
    start_saver
fi
# As the user, the saver is the child of the shell that started it.
kill -TERM "$(pgrep -P "$pid")"
expect_exit "$pid" 5 0 "$compositor, SIGTERM"

start_saver
kill -KILL "$COMPOSITOR_PID"
expect_exit "$pid" 5 0 "$compositor, the compositor gone"
echo "PASS"
