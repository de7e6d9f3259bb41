#!/usr/bin/env bash
# CPU time of a running full-screen saver per second of wall time, under a
# private Xvfb with the default settings, at 1920x1080 and 3840x2160 unless
# a size is given.
#
#   bench/saver/cpu_usage.sh path/to/orrin [seconds=30] [WxH]
#
# Prints the saver's user and system time over the measured span (read from
# /proc/PID/stat after a short settling time), its share of one core, and the
# X server's share for comparison (it receives and shows every frame).
set -euo pipefail
if [ $# -lt 3 ]; then
    for size in 1920x1080 3840x2160; do "$0" "$1" "${2:-30}" "$size"; done
    exit 0
fi
orrin=$1 seconds=$2 size=$3
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
fifo="$work/displayfd"; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r num <"$fifo"
export DISPLAY=":$num"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

"$orrin" /s & pid=$!
sleep 3  # start-up and the first frames
kill -0 "$pid" 2>/dev/null || { echo "the saver ended by itself" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # utime + stime, in clock ticks
s0=$(cpu "$pid") x0=$(cpu "$xvfb") t0=$(date +%s.%N)
sleep "$seconds"
s1=$(cpu "$pid") x1=$(cpu "$xvfb") t1=$(date +%s.%N)
kill -0 "$pid" 2>/dev/null || { echo "the saver ended during the measurement" >&2; exit 1; }
awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v size="$size" 'BEGIN {
    wall = t1 - t0
    printf "orrin /s at %s for %.1f s of wall time\n", size, wall
    printf "  saver CPU  %6.2f s = %5.1f %% of one core\n", s / hz, 100 * s / hz / wall
    printf "  Xvfb CPU   %6.2f s = %5.1f %% of one core\n", x / hz, 100 * x / hz / wall
}'
