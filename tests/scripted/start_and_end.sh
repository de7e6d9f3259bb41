#!/usr/bin/env bash
# Starting and ending each mode as a user and a host would.
orrin=$1 host=$2
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768

# Settings mode on a first run stores the eight defaults; SIGTERM ends it with 0.
"$orrin" /c & pid=$!
wait_for_window Form2 >/dev/null
grep -q '"Speed"=dword:00000032' "$XDG_CONFIG_HOME/veltrane/system.reg" || fail "defaults not stored"
[ "$(grep -c '=dword:' "$XDG_CONFIG_HOME/veltrane/system.reg")" = 8 ] || fail "not eight values"
kill -TERM "$pid"
expect_exit "$pid" 5 0 "/c did not exit 0 on SIGTERM"

# A preview handle that is no number: the conversion error box, then exit 0 after OK.
"$orrin" /p abc & pid=$!
box=$(wait_for_window '^orrin$')
sleep 0.3
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
expect_exit "$pid" 5 0 "/p abc did not exit 0"

# A preview inside a real host window: the saver window becomes its child.
hostid=$(start_host 152 112)
"$orrin" /p "$hostid" & pid=$!
for _ in $(seq 50); do
    xwininfo -id "$hostid" -children | grep -q '"Veltrane"' && break
    sleep 0.1
done
xwininfo -id "$hostid" -children | grep -q '"Veltrane"' || fail "the saver window is not the host's child"
kill -TERM "$pid"
expect_exit "$pid" 5 0 "/p did not exit 0 on SIGTERM"

# Saver mode ends on SIGTERM with 0 as well.
"$orrin" /s & pid=$!
wait_for_window Veltrane >/dev/null
kill -TERM "$pid"
expect_exit "$pid" 5 0 "/s did not exit 0 on SIGTERM"
echo "start_and_end: all passed"
