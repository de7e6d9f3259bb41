#!/usr/bin/env bash
# How the saver starts and ends natively on each Wayland compositor of Linux
# desktops, headless at 1920x1080 with software rendering, side by side in
# one run for each program given:
#   first answer   from the start of `orrin /s` to the compositor's first
#                  event to it (KWin once made every client wait for it)
#   first buffer   to the first buffer the saver attaches: its photograph
#   SIGTERM        from the signal to the saver's end, and its exit status
#   compositor killed
#                  from the compositor's SIGKILL to the saver's end, and its
#                  exit status
#
#   bench/saver/compositor_starts.sh [NAME=]path/to/orrin [[NAME=]path/to/another/orrin...]
#   COMPOSITORS="kwin sway" RUNS=3 bench/saver/compositor_starts.sh ...
#
# The times are read from libwayland's own log of the saver's messages
# (WAYLAND_DEBUG=client), which costs it a little: the figures are for
# comparing programs and compositors, not absolute. Each line is one start;
# the compositor is started afresh for each, as the last part kills it.
source "$(dirname "$0")/../../tests/scripted/compositors_lib.sh"
source "$(dirname "$0")/programs_lib.sh"
take_programs "$@"
((${#programs[@]})) || fail "no program to measure"
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.0f ms", 1000 * (b - a) }'; }

# start_logged PROGRAM: the saver with libwayland's log; PID is the shell
# that runs it, T0 its start, ANSWER and BUFFER the times of the first event
# and the first attached buffer (empty when neither came within 20 s).
start_logged() {
    local log="$WORK/wayland.log" line
    : >"$log"; chmod 666 "$log"
    T0=$EPOCHREALTIME ANSWER="" BUFFER=""
    as_user env WAYLAND_DEBUG=client "$1" /s 2>>"$log" &
    pid=$!
    while IFS= read -r -t 20 line; do
        # Requests are logged with " -> ", events without.
        [[ -z $ANSWER && $line =~ ^\[[\ 0-9.]+\]\ +[a-z_0-9]+@[0-9]+\. ]] && ANSWER=$EPOCHREALTIME
        [[ $line == *".attach(wl_buffer@"* ]] && { BUFFER=$EPOCHREALTIME; break; }
    done < <(timeout 21 tail -n +1 -f "$log")
}
# ended_within PID SECONDS: waits for the saver's end; TEND is when, RC its status.
ended_within() {
    local deadline; deadline=$(awk -v t="$EPOCHREALTIME" -v s="$2" 'BEGIN { print t + s }')
    RC=""
    while kill -0 "$1" 2>/dev/null; do
        awk -v t="$EPOCHREALTIME" -v d="$deadline" 'BEGIN { exit !(t > d) }' && return 1
        sleep 0.005
    done
    TEND=$EPOCHREALTIME RC=0
    wait "$1" || RC=$?
}

echo "orrin /s natively at 1920x1080, default settings; ${RUNS:=3} starts each:"
printf '%-12s %-10s %14s %14s %22s %22s\n' compositor program "first answer" "first buffer" SIGTERM "compositor killed"
for compositor in ${COMPOSITORS:-weston mutter gnome-shell kwin sway}; do
    for ((run = 0; run < RUNS; ++run)); do
        for i in "${!programs[@]}"; do
            start_compositor "$compositor"
            [ "$compositor" != sway ] || COMPOSITOR_PID=$SWAY_PID
            # SIGTERM
            start_logged "${programs[$i]}"
            answer=${ANSWER:+$(ms "$T0" "$ANSWER")} buffer=${BUFFER:+$(ms "$T0" "$BUFFER")}
            sleep 2
            t=$EPOCHREALTIME
            kill -TERM "$(pgrep -P "$pid")" 2>/dev/null || true
            if ended_within "$pid" 5; then term="$(ms "$t" "$TEND"), status $RC"; else term="still running"; kill -9 "$(pgrep -P "$pid")" 2>/dev/null || true; fi
            # The compositor killed
            start_logged "${programs[$i]}"
            sleep 1
            t=$EPOCHREALTIME
            kill -KILL "$COMPOSITOR_PID"
            if ended_within "$pid" 5 2>/dev/null; then gone="$(ms "$t" "$TEND"), status $RC"; else gone="still running"; kill -9 "$(pgrep -P "$pid")" 2>/dev/null || true; fi
            printf '%-12s %-10s %14s %14s %22s %22s\n' "$compositor" "${names[$i]}" "${answer:-none}" "${buffer:-none}" "$term" "$gone"
            stop_compositor 2>/dev/null  # (the shell would report the killed compositor)
        done
    done
done
