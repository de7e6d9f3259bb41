#!/usr/bin/env bash
# The saver on a Wayland desktop, under a headless wlroots compositor at
# 1920x1080: natively it shows its picture, a 3-pixel move from the middle of
# the screen keeps it, 12 pixels from where the pointer stood end it, a key
# ends it, each time with status 0; a preview has no X window to live in and
# says so in a box, which Return answers; a second output turns black, the
# picture stays on the first one, and unplugging it ends nothing; through
# Xwayland, with the pointer moved beforehand while no X window had it, it
# stays up until a click ends it.
# A screen that shrinks under the pointer moves it, which is no move either.
#
#   wayland_saver.sh ORRIN TEST-POINTER PICTURES
source "$(dirname "$0")/wayland_lib.sh"
install_program "$1"; install_program "$2"
pictures=$3

start_sway
start_pointer
start_keyboard
# The pointer waits in the middle of the screen before the saver starts.
pointer to 960 540
as_user "$BIN/orrin" /s & pid=$!
wait_for_picture "$pid" "$pictures/Image1.jpg"
pointer by 3 0
still_running "$pid" 1 "natively, a 3-pixel move"
pointer by 0 -3
still_running "$pid" 1 "natively, another 3-pixel move"
pointer by 9 3  # 12 pixels right of where the pointer stood at the start
expect_exit "$pid" 5 0 "natively, a 12-pixel move"

pointer to 700 300
as_user "$BIN/orrin" /s & pid=$!
wait_for_picture "$pid" "$pictures/Image1.jpg"
pointer by 0 12
expect_exit "$pid" 5 0 "natively, one 12-pixel step"

# The screen shrinks under the pointer: the compositor moves it into the
# smaller screen, which is no move of the user's.
pointer to 1700 1000
as_user "$BIN/orrin" /s & pid=$!
wait_for_picture "$pid" "$pictures/Image1.jpg"
output_mode 1024x768
still_running "$pid" 2 "natively, the screen shrinking under the pointer"
output_mode 1920x1080
still_running "$pid" 1 "natively, the screen growing again"
press_key
expect_exit "$pid" 5 0 "natively, a key"

# A preview lives in an X window; with no X server the id names nothing: the
# box that says the window cannot be made, and status 0 once it is answered.
screenshot "$WORK/desktop.png"
as_user "$BIN/orrin" /p 12345 & pid=$!
still_running "$pid" 2 "the preview without an X server"
screenshot "$WORK/box.png"
changed=$(compare -metric AE "$WORK/desktop.png" "$WORK/box.png" null: 2>&1 || true)
((${changed%% *} > 5000)) || fail "no box on the screen ($changed pixels changed)"
press_key Return
expect_exit "$pid" 5 0 "the preview's box answered with Return"
stop_sway

# A second output, plugged in while the saver runs or there before it with the
# keyboard (the user worked there last), turns black; the picture stays on the
# first; unplugging it ends nothing, and the compositor's moving that output's
# workspace in front of the saver's does not hide the picture. Outputs of a
# compositor nested in the headless one, which cannot unplug its own; no
# pointer there: a window that appears under it would move the pointer into
# the saver's other output.
for second in while-running with-keyboard; do
    start_sway
    start_nested_sway
    start_keyboard
    if [ "$second" = with-keyboard ]; then
        sway_msg create_output
        wait_until "a second output" has_output WL-2
        sway_msg focus output WL-2
    fi
    as_user "$BIN/orrin" /s & pid=$!
    wait_for_picture "$pid" "$pictures/Image1.jpg" WL-1
    if [ "$second" = while-running ]; then
        sway_msg create_output
        wait_until "a second output" has_output WL-2
    fi
    wait_for_black "$pid" WL-2
    wait_for_picture "$pid" "$pictures/Image1.jpg" WL-1
    unplug_output WL-2
    wait_until "the second output gone" no_output WL-2
    still_running "$pid" 2 "natively, the second output ($second) unplugged"
    wait_for_picture "$pid" "$pictures/Image1.jpg" WL-1
    press_key
    expect_exit "$pid" 5 0 "natively, a key after the second output ($second) came and went"
    stop_sway
done

# Xwayland learns where the pointer is only from the next real event: a
# pointer moved while no X window had it must not look like a move.
start_sway xwayland
start_pointer
for run in 1 2 3 4; do
    pointer to $((200 + run * 300)) $((150 + run * 170))
    EXTRA_ENV=(QT_QPA_PLATFORM=xcb)
    as_user "$BIN/orrin" /s & pid=$!
    EXTRA_ENV=()
    wait_for_picture "$pid" "$pictures/Image1.jpg"
    still_running "$pid" 2 "through Xwayland, run $run, untouched"
    if [ "$run" = 4 ]; then  # the pointer at (1400, 830): a smaller screen moves it
        pointer by 1 0
        output_mode 1024x768
        still_running "$pid" 2 "through Xwayland, the screen shrinking under the pointer"
        output_mode 1920x1080
    fi
    pointer click
    expect_exit "$pid" 5 0 "through Xwayland, run $run, a click"
done
echo "PASS"
