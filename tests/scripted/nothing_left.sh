#!/usr/bin/env bash
# Started from a bare environment, as a daemon launched from .xsession starts
# it (a display, a home, no session bus address), the program in each of its
# modes leaves no process of its own behind once it has ended: no message bus
# started on its behalf.
orrin=$1 host=$2
source "$(dirname "$0")/lib.sh"
start_xvfb 640x480
command -v dbus-launch >/dev/null || fail "dbus-launch is missing: without it the fault cannot show"
# Every process started from the bare environment inherits this mark, however
# it was detached from the program.
mark="ORRIN_LEFTOVER_MARK=$WORK"
mkdir -p "$WORK/home"
bare() { env -i DISPLAY="$DISPLAY" HOME="$WORK/home" "$mark" "$orrin" "$@" & pid=$!; }
marked() { grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$" || true; }
end_it() {  # end_it WHAT: SIGTERM ends it with 0 and nothing of it remains
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$1 ended by itself"
    kill -TERM "$pid"
    expect_exit "$pid" 5 0 "$1 on SIGTERM"
    sleep 0.5
    local left; left=$(marked)
    if [ -n "$left" ]; then
        local lines; lines=$(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)
        kill $left 2>/dev/null || true
        fail "$1 left processes behind: $lines"
    fi
}

bare -root
wait_for_window Veltrane >/dev/null
end_it "orrin -root"
bare /s
wait_for_window Veltrane >/dev/null
end_it "orrin /s"
bare /c
wait_for_window '^Form2$' >/dev/null
end_it "orrin /c"
hostid=$(start_host 152 112)
bare /p "$hostid"
for _ in $(seq 50); do xwininfo -id "$hostid" -children | grep -q '"Veltrane"' && break; sleep 0.1; done
end_it "orrin /p"
echo "nothing_left: all passed"
