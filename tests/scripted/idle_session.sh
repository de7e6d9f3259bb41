#!/usr/bin/env bash
# orrin-idle's place in an X session with a session bus: a second one says
# so and leaves; another idle daemon is named; a player's inhibition through
# org.freedesktop.ScreenSaver keeps the saver away until it is let go (by
# UnInhibit, or by the player leaving the bus), and the idle time then counts
# afresh; the session's end ends the watch and the saver, status 0; the
# autostart entry comes and goes.
orrin_idle=$1 inhibitor=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/idle_lib.sh"
for tool in dbus-daemon; do command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"; done
start_xvfb 1024x768
xdotool sleep 100000 &
install_idle_programs "$orrin_idle" "$(stand_in_saver)"
# A private session bus, as a desktop session has one.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus.address" >/dev/null 2>&1 &
BUS_PID=$!
wait_until "the session bus up" test -s "$WORK/bus.address"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/bus.address")
runtime_snapshot
# Another user's idle daemon, by its name.
cp "$(command -v sleep)" "$WORK/xscreensaver"
"$WORK/xscreensaver" 1000 &
OTHER=$!

"$IDLE_BIN/orrin-idle" --timeout 3s 2>"$WORK/idle.err" &
idle=$!
wait_until "orrin-idle offers the inhibitor service" grep -q "org.freedesktop.ScreenSaver" "$WORK/idle.err"
grep -q "xscreensaver is running too" "$WORK/idle.err" || fail "the other daemon was not named: $(cat "$WORK/idle.err")"
kill "$OTHER"

rc=0
"$IDLE_BIN/orrin-idle" --timeout 3s 2>"$WORK/second.err" || rc=$?
[ "$rc" = 0 ] || fail "a second orrin-idle exited $rc"
grep -q "already watching this session" "$WORK/second.err" || fail "a second orrin-idle said: $(cat "$WORK/second.err")"
# Another X display is another session.
(DISPLAY=:9999 timeout 5 "$IDLE_BIN/orrin-idle" --timeout 3s 2>"$WORK/other.err" || true)
grep -q "already watching" "$WORK/other.err" && fail "a watch of another display was turned away"

# hold_inhibition [leave]: a player holds an inhibition until release_inhibition.
hold_inhibition() {
    coproc PLAYER { "$inhibitor" "$@"; }
    local line=""
    read -r -t 20 line <&"${PLAYER[0]}" || true
    [[ $line == held* ]] || fail "the player could not inhibit: $line"
    xdotool key shift  # the idle time starts now, with the inhibition held
}
release_inhibition() { local pid=$PLAYER_PID; eval "exec ${PLAYER[1]}>&-"; wait "$pid" || true; }

for how in uninhibit leave; do
    wait_until "no saver before the inhibition" no_saver "$idle"
    if [ "$how" = leave ]; then hold_inhibition leave; else hold_inhibition; fi
    sleep 6  # twice the idle time
    no_saver "$idle" || fail "the saver started while a player inhibited ($how)"
    released_at=$(date +%s.%N)
    release_inhibition
    wait_until "the saver started after the inhibition ended ($how)" saver_started "$idle"
    after=$(awk -v r="$released_at" -v n="$(date +%s.%N)" 'BEGIN { print n - r }')
    awk -v a="$after" 'BEGIN { exit !(a >= 2.5) }' || fail "the saver started ${after} s after the inhibition ended ($how), before the idle time"
    xdotool key a  # the user is back: the watch ends the saver
    expect_gone "$SAVER" "activity did not end the saver ($how)"
done
grep -q "ended" "$WORK/saver.log" || fail "the saver was not ended with SIGTERM"

# The X server goes: the session is over.
wait_until "the saver started" saver_started "$idle"
kill "$XVFB_PID"; XVFB_PID=""
expect_exit "$idle" 20 0 "orrin-idle when the X server went"
expect_gone "$SAVER" "the saver outlived the session"
nothing_left
kill "$BUS_PID"; wait "$BUS_PID" 2>/dev/null || true

# Autostart on and off, with the timeout given.
"$IDLE_BIN/orrin-idle" --autostart on --timeout 5m >/dev/null
entry="$XDG_CONFIG_HOME/autostart/orrin-idle.desktop"
grep -qx "Exec=$IDLE_BIN/orrin-idle --timeout 5m" "$entry" || fail "the autostart entry: $(cat "$entry")"
desktop-file-validate "$entry" || fail "the autostart entry is no valid desktop entry"
"$IDLE_BIN/orrin-idle" --autostart off >/dev/null
[ ! -e "$entry" ] || fail "--autostart off left the entry"
"$IDLE_BIN/orrin-idle" --autostart off >/dev/null || fail "--autostart off without an entry failed"
