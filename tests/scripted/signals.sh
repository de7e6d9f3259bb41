#!/usr/bin/env bash
# SIGTERM ends the program with status 0 in every mode and state: with a
# message box open (closed as OK would close it), with the dialog, the preview
# or the saver running. Windows that name no window. Every wait is for an
# event (a window shown, a handler in place, the process gone); how soon the
# program ends is not timed here, so a loaded machine passes as well.
orrin=$1 host=$2 faulty=$3
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs

wait_box() { wait_for_window '^orrin$' >/dev/null; }
term() { kill -TERM "$1"; expect_exit "$1" "$WAIT_LIMIT" 0 "$2"; }
no_saver_window() { [ -z "$(xdotool search --name '^Veltrane$' 2>/dev/null || true)" ] || fail "$1: a saver window beside the box"; }

# The start-up's boxes: no number, a handle naming no window, handle 0.
for handle in abc 99999 0; do
    "$orrin" /p "$handle" & pid=$!
    wait_box
    no_saver_window "/p $handle"
    term "$pid" "/p $handle with its box open"
done

# The display set-up's boxes and the frame loop's (FAULT:the box that follows
# the one closed, which is not shown but written as a line).
for case in no-device:初期化に失敗しました no-mode: no-picture-surface:初期化に失敗しました no-background:; do
    fault=${case%%:*} after=${case#*:}
    "$faulty" "$fault" /s 2>"$WORK/err" & pid=$!
    wait_box
    term "$pid" "$fault: SIGTERM with its box open"
    want=${after:+orrin: $after}
    [ "$(grep '^orrin: ' "$WORK/err" || true)" = "$want" ] || fail "$fault: expected '$want' after the box: $(cat "$WORK/err")"
done

"$orrin" /c & pid=$!
wait_for_window Form2 >/dev/null
term "$pid" "/c with the dialog open"

hostid=$(start_host 152 112)
"$orrin" /p "$hostid" & pid=$!
preview_shown() {
    local child
    child=$(xwininfo -id "$hostid" -children | awk '/"Veltrane"/ { print $1; exit }')
    [ -n "$child" ] && viewable "$child"
}
wait_until "the preview shown in its host" preview_shown
term "$pid" "/p in a host's window"
kill "$(cat "$WORK/host.pid")"; rm -f "$WORK/host.pid"

"$orrin" /s & pid=$!
wait_for_window Veltrane >/dev/null
term "$pid" "/s running"

# A signal while the toolkit is still starting, sent the moment the process
# catches it, as a locker does when the user comes back at once. SIGUSR1 (a
# locker's "start afresh") ends it as cleanly.
catches() {  # catches PID SIGNUM: the program (not the shell still starting it) has a handler for the signal
    local key mask
    [ "$(readlink /proc/"$1"/exe 2>/dev/null)" = "$(readlink -f "$orrin")" ] || return 1
    while read -r key mask; do
        [ "$key" = SigCgt: ] && (((16#$mask >> ($2 - 1)) & 1)) && return 0
    done </proc/"$1"/status 2>/dev/null
    return 1
}
for sig in TERM:15 USR1:10; do
    "$orrin" /s & pid=$!
    # No sleep between the looks: the signal must come while the toolkit is still starting.
    limit=$((SECONDS + WAIT_LIMIT))
    until catches "$pid" "${sig#*:}"; do ((SECONDS < limit)) || fail "/s never catches SIG${sig%%:*}"; done
    kill -"${sig%%:*}" "$pid"
    expect_exit "$pid" "$WAIT_LIMIT" 0 "/s given SIG${sig%%:*} as it starts"
done
"$orrin" /s & pid=$!
wait_for_window Veltrane >/dev/null
kill -USR1 "$pid"; expect_exit "$pid" "$WAIT_LIMIT" 0 "/s running given SIGUSR1"

# A daemon's window that is gone: one error line instead of a box nobody could answer.
"$orrin" -window-id 0x7fffff01 2>"$WORK/err" & pid=$!
expect_exit "$pid" "$WAIT_LIMIT" 0 "-window-id naming no window"
grep -qx "orrin: ウィンドウを作成できません." "$WORK/err" || fail "-window-id naming no window: $(cat "$WORK/err")"

# Inside a live daemon's window the set-up's and the frame loop's boxes are lines too.
hostid=$(start_host 320 240)
for case in "no-picture-surface:step020 初期化に失敗しました" "no-background:step031"; do
    fault=${case%%:*} lines=${case#*:}
    "$faulty" "$fault" -window-id "$hostid" 2>"$WORK/err" & pid=$!
    expect_exit "$pid" "$WAIT_LIMIT" 0 "$fault inside a daemon's window"
    want=$(for l in $lines; do echo "orrin: $l"; done)
    [ "$(grep '^orrin: ' "$WORK/err" || true)" = "$want" ] || fail "$fault inside a daemon's window: $(cat "$WORK/err")"
done
kill "$(cat "$WORK/host.pid")"; rm -f "$WORK/host.pid"

# A stale XSCREENSAVER_WINDOW is ignored: the saver runs full screen, a window of its own.
XSCREENSAVER_WINDOW=0x7fffff01 "$orrin" -root & pid=$!
id=$(wait_for_window '^Veltrane$')
full_screen() { xwininfo -id "$id" | grep -q 'geometry 1024x768+0+0'; }
wait_until "stale XSCREENSAVER_WINDOW: the window full screen" full_screen
xwininfo -id "$id" -tree | grep -q 'Parent window id: .* (the root window)' || fail "stale XSCREENSAVER_WINDOW: not a top-level window"
term "$pid" "stale XSCREENSAVER_WINDOW"

# The X server going away: Qt ends the program itself, and with status 0.
for mode in /s /c; do
    start_xvfb 640x480
    "$orrin" "$mode" & pid=$!
    wait_for_window '^(Veltrane|Form2)$' >/dev/null
    kill "$XVFB_PID"
    expect_exit "$pid" "$WAIT_LIMIT" 0 "$mode when the X server went away"
done
echo "signals: all passed"
