#!/usr/bin/env bash
# orrin-idle under GNOME's compositor, headless, run as an unprivileged user
# with the session bus the compositor is on: no Wayland idle protocol there,
# so the idle monitor on the bus; the idle time runs out and the saver
# starts; SIGTERM ends both, status 0; the compositor's end is the session's,
# and ends both too.
orrin_idle=$1
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/idle_lib.sh"
for tool in mutter dbus-run-session dbus-send; do command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"; done
install_idle_programs "$orrin_idle" "$(stand_in_saver)"

# start_mutter: GNOME's compositor, headless with one 1920x1080 monitor, in a
# session bus of its own; exports WAYLAND_DISPLAY and passes the bus on to as_user.
start_mutter() {
    local name="orrin-idle-mutter-$$" address="$RUN/bus.address"
    setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i PATH=/usr/bin:/bin HOME="$WORK" \
        XDG_RUNTIME_DIR="$RUN" dbus-run-session -- sh -c "echo \"\$DBUS_SESSION_BUS_ADDRESS\" >$address.tmp &&
            mv $address.tmp $address && exec mutter --headless --wayland --no-x11 \
            --virtual-monitor 1920x1080 --wayland-display=$name" >"$WORK/mutter.log" 2>&1 &
    MUTTER_SESSION=$!
    wait_until "mutter's session bus" test -s "$address"
    EXTRA_ENV=("DBUS_SESSION_BUS_ADDRESS=$(cat "$address")")
    rm -f "$address"
    export WAYLAND_DISPLAY=$name
    wait_until "mutter's idle monitor on the bus" idle_monitor_up
    MUTTER_PID=$(pgrep -P "$MUTTER_SESSION" -x mutter)
}
idle_monitor_up() {
    as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.gnome.Mutter.IdleMonitor 2>/dev/null | grep -q 'boolean true'
}
stop_mutter() {
    [ -n "${MUTTER_SESSION:-}" ] || return 0
    kill "$MUTTER_PID" 2>/dev/null; wait "$MUTTER_SESSION" 2>/dev/null; MUTTER_SESSION=""
}
trap 'stop_mutter; cleanup' EXIT
start_mutter
XDG_RUNTIME_DIR=$RUN runtime_snapshot

start_idle_as_user --timeout 2s
wait_until "a saver started after the idle time" saver_started "$IDLE"
grep -q "watching GNOME's idle monitor" "$WORK/idle.err" || fail "the idle source was not named: $(cat "$WORK/idle.err")"
kill -TERM "$IDLE"
expect_exit "$IDLE_SHELL" 20 0 "orrin-idle on SIGTERM"
expect_gone "$SAVER" "the saver outlived orrin-idle"
XDG_RUNTIME_DIR=$RUN nothing_left

# The compositor goes: the session is over.
start_idle_as_user --timeout 2s
wait_until "a saver started after the idle time" saver_started "$IDLE"
kill "$MUTTER_PID"
expect_exit "$IDLE_SHELL" 20 0 "orrin-idle when the compositor went"
expect_gone "$SAVER" "the saver outlived the session"
wait "$MUTTER_SESSION" 2>/dev/null || true; MUTTER_SESSION=""
no_process_left
