#!/usr/bin/env bash
# CPU time and compositor memory of a running full-screen saver at 1920x1080
# with the default settings, between picture switches, on the displays a
# Linux desktop gives it, side by side in one run:
#   X11          a private Xvfb
#   Xwayland     a headless wlroots compositor (sway, pixman renderer) and its Xwayland
#   weston, mutter, gnome-shell, kwin, sway
#                each compositor headless with software rendering, Orrin as
#                its Wayland client
#   kwin-nested  KWin as a window of a headless sway: its virtual backend
#                (kwin) repaints the whole output at every frame, this one
#                only what changed, as on a real screen (kwin_repaints.sh)
#
#   bench/saver/cpu_platforms.sh path/to/orrin [seconds=20] [[NAME=]path/to/another/orrin...]
#   COMPOSITORS="sway kwin" bench/saver/cpu_platforms.sh ...   # only these compositors, no X11 runs
#
# Each program after the first is measured beside it on every compositor
# (e.g. a build of the previous commit, for before and after). Each figure is
# the process's user + system time over the measured span as a share of one
# core (read from /proc/PID/stat after a settling time); the compositor's
# share is given above what it spends with nothing on the screen, measured as
# long beforehand; its memory is its resident size before and after the span.
# Where a compositor can switch its output off (sway, mutter, gnome-shell;
# weston when it goes idle), the saver is measured once more while it is
# off: it should draw nothing.
# The compositors refuse to run as root; as in the scripted tests they run as
# an unprivileged user of their own (made when missing).
orrin=$1 seconds=${2:-20}
source "$(dirname "$0")/../../tests/scripted/compositors_lib.sh"
source "$(dirname "$0")/programs_lib.sh"
take_programs "$orrin" "${@:3}"
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# share PID-TICKS-BEFORE PID-TICKS-AFTER SECONDS: a share of one core in percent.
share() { awk -v d=$(($2 - $1)) -v hz="$ticks" -v w="$3" 'BEGIN { printf "%.2f", 100 * d / hz / w }'; }
now() { date +%s.%N; }
since() { awk -v t0="$1" -v t1="$(now)" 'BEGIN { print t1 - t0 }'; }
# saver_pid SHELL-PID: the saver, a child of the shell as_user runs it in.
saver_pid() {
    local pid
    for _ in $(seq 100); do pid=$(pgrep -P "$1" | head -1 || true); [ -n "$pid" ] && break; sleep 0.05; done
    echo "${pid:-$1}"
}

# measure NAME PID SERVER-NAME SERVER-PID [SERVER-NAME SERVER-PID]: one line of figures.
measure() {
    local name=$1 pid=$2 outer=$2 inner; shift 2
    sleep 3  # start-up and the first frames
    pid=$(saver_pid "$pid")
    kill -0 "$pid" 2>/dev/null || fail "$name: the saver ended by itself"
    local s0 t0 a0 b0 s1 t1 a1 b1
    s0=$(cpu "$pid") a0=$(cpu "$2") b0=$([ $# -ge 4 ] && cpu "$4" || echo 0) t0=$(date +%s.%N)
    sleep "$seconds"
    s1=$(cpu "$pid") a1=$(cpu "$2") b1=$([ $# -ge 4 ] && cpu "$4" || echo 0) t1=$(date +%s.%N)
    kill -0 "$pid" 2>/dev/null || fail "$name: the saver ended during the measurement"
    awk -v n="$name" -v s=$((s1 - s0)) -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v hz="$ticks" -v t0="$t0" -v t1="$t1" \
        -v an="$1" -v bn="${3:-}" 'BEGIN {
        w = t1 - t0
        line = sprintf("%-12s saver %5.2f %%   %s %5.2f %%", n, 100 * s / hz / w, an, 100 * a / hz / w)
        if (bn != "") line = line sprintf("   %s %5.2f %%", bn, 100 * b / hz / w)
        print line
    }'
    kill "$pid"; wait "$outer" 2>/dev/null || true
}

echo "orrin /s at 1920x1080, default settings, ${seconds} s each, share of one core:"
if [ -z "${COMPOSITORS:-}" ]; then
    start_xvfb 1920x1080
    "${programs[0]}" /s & pid=$!
    measure "X11 ${names[0]}" "$pid" Xvfb "$XVFB_PID"
    kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""

    # The X11 run made the settings file as root: the compositor's user takes it over.
    chown -R "$WL_USER:" "$XDG_CONFIG_HOME"
    start_sway xwayland
    xwayland=$(pgrep -u "$WL_USER" -f "^Xwayland $DISPLAY " | head -1)  # the compositor starts it through a child
    [ -n "$xwayland" ] || fail "no Xwayland under the compositor"
    EXTRA_ENV=(QT_QPA_PLATFORM=xcb)
    as_user "${programs[0]}" /s & pid=$!
    measure "Xwayland ${names[0]}" "$pid" compositor "$SWAY_PID" Xwayland "$xwayland"
    EXTRA_ENV=()
    stop_sway
fi

# output_power on|off: the compositor's output, where it can be switched.
# weston has no command for it: it puts its outputs to sleep once its idle
# time (set at its start to fall after the other measurements) has passed,
# and wakes them only at input.
output_power() {
    case $COMPOSITOR in
    weston)
        [ "$1" = off ] || return 0
        sleep "$(awk -v t="$(since "$WESTON_STARTED")" -v i="$WESTON_IDLE_TIME" 'BEGIN { s = i + 1 - t; print (s > 0 ? s : 0) }')" ;;
    sway) sway_msg output HEADLESS-1 power "$1" 2>/dev/null || sway_msg output HEADLESS-1 dpms "$1" ;;
    mutter | gnome-shell)
        as_session gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
            -m org.freedesktop.DBus.Properties.Set org.gnome.Mutter.DisplayConfig PowerSaveMode \
            "<$([ "$1" = off ] && echo 3 || echo 0)>" >/dev/null ;;
    *) return 1 ;;
    esac
}

echo
echo "natively; compositor above its idle share (idle in brackets); compositor memory before -> after ${seconds} s:"
# Each program on a compositor of its own: what one left behind (memory a
# compositor keeps) would weigh on the next one's figures.
for compositor in ${COMPOSITORS:-weston mutter gnome-shell kwin kwin-nested sway}; do
    for i in "${!programs[@]}"; do
        export WESTON_IDLE_TIME=$((3 + seconds + 3 + 3 + seconds + 10)) WESTON_STARTED; WESTON_STARTED=$(now)
        start_compositor "$compositor"
        sleep 3  # its own start
        c0=$(cpu "$COMPOSITOR_PID") t0=$(now)
        sleep "$seconds"
        idle=$(share "$c0" "$(cpu "$COMPOSITOR_PID")" "$(since "$t0")")
        as_user "${programs[$i]}" /s & shell=$!
        sleep 3  # start-up and the first frames
        pid=$(saver_pid "$shell")
        kill -0 "$pid" 2>/dev/null || fail "$compositor: the saver ended by itself"
        m0=$(rss_kib "$COMPOSITOR_PID") s0=$(cpu "$pid") c0=$(cpu "$COMPOSITOR_PID") t0=$(now)
        sleep "$seconds"
        w=$(since "$t0")
        s1=$(cpu "$pid") c1=$(cpu "$COMPOSITOR_PID") m1=$(rss_kib "$COMPOSITOR_PID")
        kill -0 "$pid" 2>/dev/null || fail "$compositor: the saver ended during the measurement"
        saver=$(share "$s0" "$s1" "$w")
        comp=$(awk -v c="$(share "$c0" "$c1" "$w")" -v i="$idle" 'BEGIN { printf "%.2f", c - i }')
        off="output off: n/a"
        if output_power off; then
            sleep 2  # the last frames before it went off
            s0=$(cpu "$pid") t0=$(now)
            sleep "$seconds"
            off="output off: saver $(share "$s0" "$(cpu "$pid")" "$(since "$t0")") %"
            output_power on
        fi
        printf '%-12s %-14s saver %5s %%   compositor %6s %% (%s %%)   memory %5d -> %5d MiB   %s\n' "$compositor" \
            "${names[$i]}" "$saver" "$comp" "$idle" $((m0 / 1024)) $((m1 / 1024)) "$off"
        kill "$pid"; wait "$shell" 2>/dev/null || true
        stop_compositor
    done
done
