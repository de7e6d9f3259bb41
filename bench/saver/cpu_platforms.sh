#!/usr/bin/env bash
# CPU time of a running full-screen saver at 1920x1080 with the default
# settings, between picture switches, on the three displays a Linux desktop
# gives it, side by side in one run:
#   X11       a private Xvfb
#   Xwayland  a headless wlroots compositor (sway, pixman renderer) and its Xwayland
#   native    the same compositor, Orrin as a Wayland client
#
#   bench/saver/cpu_platforms.sh path/to/orrin [seconds=20]
#
# Each figure is the process's user + system time over the measured span as
# a share of one core (read from /proc/PID/stat after a settling time). The
# compositor refuses to run as root; as in the scripted tests it runs as an
# unprivileged user of its own (made when missing).
orrin=$1 seconds=${2:-20}
source "$(dirname "$0")/../../tests/scripted/wayland_lib.sh"
install_program "$orrin"
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# measure NAME PID SERVER-NAME SERVER-PID [SERVER-NAME SERVER-PID]: one line of figures.
measure() {
    local name=$1 pid=$2; shift 2
    sleep 3  # start-up and the first frames
    kill -0 "$pid" 2>/dev/null || fail "$name: the saver ended by itself"
    local s0 t0 a0 b0 s1 t1 a1 b1
    s0=$(cpu "$pid") a0=$(cpu "$2") b0=$([ $# -ge 4 ] && cpu "$4" || echo 0) t0=$(date +%s.%N)
    sleep "$seconds"
    s1=$(cpu "$pid") a1=$(cpu "$2") b1=$([ $# -ge 4 ] && cpu "$4" || echo 0) t1=$(date +%s.%N)
    kill -0 "$pid" 2>/dev/null || fail "$name: the saver ended during the measurement"
    awk -v n="$name" -v s=$((s1 - s0)) -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
        -v an="$1" -v bn="${3:-}" 'BEGIN {
        w = t1 - t0
        line = sprintf("%-9s saver %5.2f %%   %s %5.2f %%", n, 100 * s / hz / w, an, 100 * a / hz / w)
        if (bn != "") line = line sprintf("   %s %5.2f %%", bn, 100 * b / hz / w)
        print line
    }'
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

echo "orrin /s at 1920x1080, default settings, ${seconds} s each, share of one core:"
start_xvfb 1920x1080
"$orrin" /s & pid=$!
measure X11 "$pid" Xvfb "$XVFB_PID"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""

start_sway xwayland
xwayland=$(pgrep -P "$SWAY_PID" Xwayland | head -1)
[ -n "$xwayland" ] || fail "no Xwayland under the compositor"
EXTRA_ENV=(QT_QPA_PLATFORM=xcb)
as_user "$BIN/orrin" /s & pid=$!
measure Xwayland "$pid" compositor "$SWAY_PID" Xwayland "$xwayland"
EXTRA_ENV=(QT_QPA_PLATFORM=wayland)
as_user "$BIN/orrin" /s & pid=$!
measure native "$pid" compositor "$SWAY_PID" Xwayland "$xwayland"
