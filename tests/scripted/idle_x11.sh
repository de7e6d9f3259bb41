#!/usr/bin/env bash
# orrin-idle on an X server with the real saver: the idle time runs out and
# the saver starts; a key ends it; the next idle time starts it again, not
# sooner; SIGTERM ends the watch and the saver, status 0, nothing left.
orrin_idle=$1 orrin=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/idle_lib.sh"
start_xvfb 1024x768
xdotool sleep 100000 &  # keeps the server from resetting between clients
install_idle_programs "$orrin_idle" "$orrin"
now() { date +%s.%N; }

"$IDLE_BIN/orrin-idle" --timeout 2s 2>"$WORK/idle.err" &
idle=$!
wait_until "a saver started after the idle time" saver_started "$idle"
first=$SAVER
grep -q "watching the X server's IDLETIME counter" "$WORK/idle.err" || fail "the idle source was not named: $(cat "$WORK/idle.err")"
wait_for_window Veltrane >/dev/null
sleep 0.5
key_at=$(now)
xdotool key a
expect_gone "$first" "a key did not end the saver"
kill -0 "$idle" 2>/dev/null || fail "orrin-idle ended with the saver"
wait_until "the saver started again at the next idle time" saver_started "$idle"
again_at=$(now)
[ "$SAVER" != "$first" ] || fail "the same saver still runs"
awk -v a="$again_at" -v k="$key_at" 'BEGIN { exit !(a - k >= 1.8) }' ||
    fail "the saver started again $(awk -v a="$again_at" -v k="$key_at" 'BEGIN { print a - k }') s after the key, before the idle time"
wait_for_window Veltrane >/dev/null

kill -TERM "$idle"
expect_exit "$idle" 20 0 "orrin-idle on SIGTERM"
expect_gone "$SAVER" "the saver outlived orrin-idle"
nothing_left
