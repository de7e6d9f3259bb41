#!/usr/bin/env bash
# A saver inside a host's window asks no window manager for anything: no
# client message to the root window while it starts, runs and ends, whether
# the host is named on the command line, in the environment or is the
# preview's. Then the same under the real xsecurelock, whose log names every
# such message it did not expect.
orrin=$(realpath "$1") host=$2  # the locker starts its saver from another folder
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600

hostid=$(start_host 400 300)
# mark NAME LOG: a change of a root property, seen by the watcher: it listens,
# and everything sent before it has reached the watcher.
mark() {
    local before; before=$(grep -c ORRIN_TEST_MARK "$2" || true)
    # Repeated until seen: the first may come before the watcher listens.
    wait_until "the watcher saw $1" sh -c "xprop -root -f ORRIN_TEST_MARK 8s -set ORRIN_TEST_MARK '$1'; \
        [ \$(grep -c ORRIN_TEST_MARK '$2') -gt $before ]"
}
saver_in_host() { xwininfo -id "$hostid" -children | grep -q '"Veltrane"'; }

for how in window-id env preview; do
    # Watched from here on: the host's own window is made before, by another program.
    stdbuf -oL xev -root -event structure -event property >"$WORK/root-$how.log" 2>&1 & watcher=$!
    mark "ready-$how" "$WORK/root-$how.log"
    case $how in
        window-id) "$orrin" /s -window-id "$hostid" & pid=$! ;;
        env) XSCREENSAVER_WINDOW="$hostid" "$orrin" -root & pid=$! ;;
        preview) "$orrin" /p "$hostid" & pid=$! ;;
    esac
    wait_until "$how: the saver's window inside the host's" saver_in_host
    kill -TERM "$pid"
    expect_exit "$pid" 5 0 "$how: SIGTERM"
    mark "done-$how" "$WORK/root-$how.log"
    kill "$watcher"; wait "$watcher" 2>/dev/null || true
    if grep -A4 ClientMessage "$WORK/root-$how.log" >"$WORK/requests-$how.txt"; then
        fail "$how: the saver sent the window manager requests: $(tr '\n' ' ' <"$WORK/requests-$how.txt")"
    fi
done

# xsecurelock runs its saver in a window of its own with XSCREENSAVER_WINDOW
# (on the compositing overlay, where no search from the root finds it).
cat >"$WORK/saver" <<SAVER
#!/bin/sh
echo "\$XSCREENSAVER_WINDOW" >"$WORK/locker-window"
exec "$orrin" "\$@"
SAVER
chmod +x "$WORK/saver"
XSECURELOCK_SAVER="$WORK/saver" xsecurelock >"$WORK/xsecurelock.log" 2>&1 & locker=$!
wait_until "xsecurelock starts its saver" test -s "$WORK/locker-window"
hostid=$(cat "$WORK/locker-window")
wait_until "the saver's window inside xsecurelock's" saver_in_host
# Shown: by then xsecurelock has long read what came at the window's making.
saver=$(xwininfo -id "$hostid" -children | awk '/"Veltrane"/ {print $1; exit}')
wait_until "the saver's window shown" viewable "$saver"
kill -TERM "$locker"
wait "$locker" 2>/dev/null || true  # how it reports being ended is its own business
if grep -i 'unexpected' "$WORK/xsecurelock.log" >"$WORK/unexpected.txt"; then
    fail "xsecurelock: $(tr '\n' ' ' <"$WORK/unexpected.txt")"
fi
echo "PASS"
