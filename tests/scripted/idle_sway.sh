#!/usr/bin/env bash
# orrin-idle under a wlroots compositor (its org_kde_kwin_idle), run as an
# unprivileged user: the idle time runs out and the saver starts; a key
# (wtype) is the user back, and the watch ends the saver; the next idle time
# starts it again; SIGTERM ends both, status 0, no file left behind.
orrin_idle=$1
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/idle_lib.sh"
start_sway
start_keyboard
install_idle_programs "$orrin_idle" "$(stand_in_saver)"
XDG_RUNTIME_DIR=$RUN runtime_snapshot

start_idle_as_user --timeout 2s
wait_until "a saver started after the idle time" saver_started "$IDLE"
first=$SAVER
grep -q "watching org_kde_kwin_idle" "$WORK/idle.err" || fail "the idle source was not named: $(cat "$WORK/idle.err")"
key_at=$(date +%s.%N)
press_key
expect_gone "$first" "a key did not end the saver"
grep -q "ended $first" "$WORK/saver.log" || fail "the saver was not ended with SIGTERM: $(cat "$WORK/saver.log")"
wait_until "the saver started again at the next idle time" saver_started "$IDLE"
awk -v k="$key_at" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - k >= 1.8) }' || fail "the saver started again before the idle time"

kill -TERM "$IDLE"
expect_exit "$IDLE_SHELL" 20 0 "orrin-idle on SIGTERM"
expect_gone "$SAVER" "the saver outlived orrin-idle"
XDG_RUNTIME_DIR=$RUN nothing_left
