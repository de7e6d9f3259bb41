#!/usr/bin/env bash
# The display server going away while the program is still connecting to
# it: the toolkit then ends the process its own ways (status 1, an abort, or
# a crash on a reply that never came). Every way ends with status 0, as it
# does once the program runs. The server is killed at moments spread over the
# start, and once while it is stopped, before the program has any answer from
# it; then a Wayland compositor the same way.
orrin=$1
source "$(dirname "$0")/wayland_lib.sh"
install_program "$orrin"

# ends_with_zero PID WHAT: as expect_exit, with what the program wrote on stderr.
ends_with_zero() {
    local t=0 rc=0
    while kill -0 "$1" 2>/dev/null && ((t <= WAIT_LIMIT * 10)); do sleep 0.1; t=$((t + 1)); done
    if kill -0 "$1" 2>/dev/null; then kill -9 "$1"; fail "$2: still running after ${WAIT_LIMIT}s"; fi
    wait "$1" || rc=$?
    [ "$rc" = 0 ] || fail "$2: exit status $rc, expected 0; stderr: $(tr '\n' ' ' <"$WORK/err")"
}

runs=${RUNS:-24}
for ((i = 0; i < runs; i++)); do
    mode=/s; ((i % 3 == 2)) && mode=/c
    start_xvfb 640x480
    delay=$((i * 25))  # 0 to 575 ms
    "$orrin" "$mode" 2>"$WORK/err" & pid=$!
    sleep "$(printf '0.%03d' "$delay")"
    kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true
    ends_with_zero "$pid" "$mode, the X server killed ${delay} ms after the start"
done

# Stopped before the program connects, then gone: no answer ever came.
start_xvfb 640x480
kill -STOP "$XVFB_PID"
"$orrin" /s 2>"$WORK/err" & pid=$!
sleep 0.3
kill -KILL "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true
ends_with_zero "$pid" "/s, the X server stopped, then killed"
kill "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""

for delay in 0 100 200 300; do
    start_sway
    as_user env QT_QPA_PLATFORM=wayland "$BIN/orrin" /s 2>"$WORK/err" & pid=$!
    sleep "$(printf '0.%03d' "$delay")"
    kill -9 "$SWAY_PID"; wait "$SWAY_PID" 2>/dev/null || true
    ends_with_zero "$pid" "/s, the compositor killed ${delay} ms after the start"
done
echo "display_gone_at_start: all passed"
