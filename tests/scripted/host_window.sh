#!/usr/bin/env bash
# Orrin inside a screen-saver host's window, as a daemon runs it.
orrin=$1 host=$2
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768

# A window of the host's own making.
hostid=$(start_host 800 600)

child_of_host() { xwininfo -id "$hostid" -children | grep '"Veltrane"' || true; }
wait_child() {
    for _ in $(seq 100); do [ -n "$(child_of_host)" ] && return 0; sleep 0.1; done
    fail "no saver window inside the host's window"
}
# The mean brightness of the host window: black until the saver draws a picture.
mean_level() { import -window "$hostid" -colorspace gray -format '%[fx:int(mean*255)]' info: 2>/dev/null; }

for how in env window-id; do
    if [ "$how" = env ]; then XSCREENSAVER_WINDOW="$hostid" "$orrin" -root & pid=$!
    else "$orrin" -window-id "$hostid" & pid=$!; fi
    wait_child
    # The window may be made before it takes the host's size.
    for _ in $(seq 100); do child_of_host | grep -q '800x600+0+0' && break; sleep 0.1; done
    child_of_host | grep -q '800x600+0+0' || fail "$how: the saver window does not fill the host's window"
    sleep 2
    level=$(mean_level)
    ((level > 40)) || fail "$how: the host's window stays dark (mean $level)"
    # Keys and moves belong to the host here: they do not end the saver.
    xdotool mousemove 10 10 key a
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$how: input ended the saver inside the host's window"
    # Paused and resumed, it goes on.
    kill -STOP "$pid"; sleep 2; kill -CONT "$pid"; sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$how: did not survive a stop and continue"
    kill -TERM "$pid"
    expect_exit "$pid" 1 0 "$how: SIGTERM"
done

# The host destroying its window ends the saver within a second.
XSCREENSAVER_WINDOW="$hostid" "$orrin" -root & pid=$!
wait_child
sleep 1
kill "$(cat "$WORK/host.pid")"
expect_exit "$pid" 1 0 "host window destroyed"
echo "host_window: all passed"
