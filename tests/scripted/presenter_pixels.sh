#!/usr/bin/env bash
# The saver's frames through its default window presenter (MIT-SHM), read
# back from a private X server pixel for pixel: see presenter_pixels_test.cpp.
# The test program, like the program, starts no message bus of its own, also
# without a session bus address, and whatever its outcome.
test_program=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
# Every process started from here inherits this mark, however it was detached.
mark="ORRIN_LEFTOVER_MARK=$WORK"
status=0
env -u DBUS_SESSION_BUS_ADDRESS "$mark" QT_QPA_PLATFORM=xcb "$test_program" || status=$?
sleep 0.5
left=$(grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$" || true)
if [ -n "$left" ]; then
    lines=$(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)
    kill $left 2>/dev/null || true
    fail "the test program left processes behind: $lines"
fi
exit "$status"
