#!/usr/bin/env bash
# What the saver asks of a Wayland compositor, under a headless wlroots
# compositor, counted in its requests (WAYLAND_DEBUG): a frame that changes
# nothing is not committed; while the output is off, when the compositor asks
# for no frames, nothing is committed, and frames come back with the output
# (the headless compositor cannot switch its output off: a compositor nested
# in it, whose output is a window there, gets no frames while that window is
# out of sight, and asks the saver for none).
# A keyboard unplugged is no switch away; the compositor going away ends the
# saver with status 0 within a second.
#
#   wayland_frames.sh ORRIN PICTURES
source "$(dirname "$0")/wayland_lib.sh"
install_program "$1"
pictures=$2

# commits_in SECONDS: the saver's surface commits in that time.
commits_in() {
    local before after
    before=$(grep -c -- '-> wl_surface@[0-9]*\.commit()' "$RUN/requests.log" || true)
    sleep "$1"
    after=$(grep -c -- '-> wl_surface@[0-9]*\.commit()' "$RUN/requests.log" || true)
    echo $((after - before))
}
# saver ARGUMENT...: the saver, its requests logged; SAVER_PID.
saver() {
    EXTRA_ENV=(WAYLAND_DEBUG=client)
    as_user "$BIN/orrin" /s "$@" 2>"$RUN/requests.log" & SAVER_PID=$!
    EXTRA_ENV=()
    wait_for_picture "$SAVER_PID" "$pictures/Image1.jpg"
}

start_sway
start_nested_sway
start_keyboard
# The nested compositor's output out of sight, or back.
outer_workspace() { as_user env SWAYSOCK="$PARENT_SOCK" swaymsg -q workspace "$1"; }

# No petals and the longest time between pictures: nothing changes.
saver --large none --medium none --small none --switch-time 100
n=$(commits_in 3)
((n <= 1)) || fail "nothing changing: $n commits in 3 s"
press_key
expect_exit "$SAVER_PID" 5 0 "a key after the still frames"

saver
n=$(commits_in 2)
((n >= 3)) || fail "petals falling: only $n commits in 2 s"
outer_workspace 9
sleep 0.5  # a frame already asked for may still come
n=$(commits_in 3)
((n <= 1)) || fail "output out of sight: $n commits in 3 s"
outer_workspace 1
n=$(commits_in 2)
((n >= 3)) || fail "output back in sight: only $n commits in 2 s"

# The only keyboard goes: the compositor takes the keyboard focus away with
# it, which is no switch away.
kill "${KEYBOARDS[@]}"; KEYBOARDS=()
no_keyboard() { ! has_keyboard; }
wait_until "the keyboard unplugged" no_keyboard
still_running "$SAVER_PID" 2 "the only keyboard unplugged"
start_keyboard
press_key
expect_exit "$SAVER_PID" 5 0 "a key on a keyboard plugged in again"

# The compositor goes away.
saver
kill "$NESTED_PID"; NESTED_PID=""
expect_exit "$SAVER_PID" 3 0 "the compositor gone"
