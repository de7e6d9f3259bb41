# Shared helpers of the scripted tests: a private Xvfb and a private config home.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
start_xvfb() {  # start_xvfb WxH [XVFB-ARGUMENT...]
    local fifo size=${1:-1024x768}; fifo=$(mktemp -u); mkfifo "$fifo"
    shift $(($# > 0 ? 1 : 0))
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r num <"$fifo"; rm -f "$fifo"
    export DISPLAY=":$num"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
WORK=$(mktemp -d)
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# A process already gone is no failure: the test's outcome is decided before this runs.
cleanup() { [ -f "$WORK/host.pid" ] && kill "$(cat "$WORK/host.pid")" 2>/dev/null || true; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true; jobs -p | xargs -r kill 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
# expect_exit PID SECONDS STATUS WHAT: the process ends within the time with that status.
# (Not in a subshell: only the shell that started a process can wait for it.)
expect_exit() {
    local pid=$1 limit=$2 want=$3 t=0 rc=0
    while kill -0 "$pid" 2>/dev/null && ((t <= limit * 10)); do sleep 0.1; t=$((t + 1)); done
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fail "$4: still running after ${limit}s"; fi
    wait "$pid" || rc=$?
    [ "$rc" = "$want" ] || fail "$4: exit status $rc, expected $want"
}
# Waits are for events; their time limits only keep a hung run from hanging
# the suite, and are generous enough for a loaded machine.
WAIT_LIMIT=60
# wait_until WHAT COMMAND...: runs COMMAND until it succeeds.
wait_until() {
    local what=$1 t=0; shift
    until "$@"; do
        sleep 0.05; t=$((t + 1)); ((t < WAIT_LIMIT * 20)) || fail "never: $what"
    done
}
# viewable ID: the window is mapped and shown on the screen.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# wait_for_window NAME: the id of the first window whose name matches, once it is shown.
# What a failed wait for a window should say of the X server it asked.
server_state() {
    [ -n "${XVFB_PID:-}" ] || return 0
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then echo " (the X server $DISPLAY had gone)"
    elif ! timeout 5 xdpyinfo >/dev/null 2>&1; then echo " (the X server $DISPLAY does not answer)"
    fi
}
wait_for_window() {
    local id="" t=0
    while [ -z "$id" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] || sleep 0.1; t=$((t + 1)); ((t < WAIT_LIMIT * 10)) || fail "no window named $1 shown$(server_state)"
    done
    echo "$id"
}
# start_host W H: a host window made by another program; prints its id, keeps its pid in $WORK/host.pid.
start_host() {
    # A Qt program of its own: no message bus started for it either.
    rm -f "$WORK/host.id"  # an earlier host's id is no answer
    DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:} "$host" "$1" "$2" >"$WORK/host.id" &
    echo $! >"$WORK/host.pid"
    wait_until "the host window made" test -s "$WORK/host.id"
    head -1 "$WORK/host.id"
}
# store_settings SPEED PICTURE COUNT: the settings hive ($hive) with Speed2 at
# 50 and each leaf layer's switch at PICTURE (0 off) and amount at COUNT.
store_settings() {
    hive="$XDG_CONFIG_HOME/veltrane/system.reg"
    mkdir -p "$(dirname "$hive")"
    {
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n'
        printf '"Speed"=dword:%08x\n"Speed2"=dword:00000032\n' "$1"
        for n in "" 2 3; do printf '"Picture%s"=dword:%08x\n"Count%s"=dword:%08x\n' "$n" "$2" "$n" "$3"; done
    } >"$hive"
}
# picture_mae SHOT PICTURE-FILE WxH: mean absolute difference (0..1) of the
# image SHOT from PICTURE-FILE stretched to WxH by nearest pixel, as the saver
# stretches it.
picture_mae() {
    local want; want="$WORK/want-$(basename "$2" .jpg)-$3.png"
    [ -f "$want" ] || convert "$2" -filter point -resize "$3!" "$want"
    compare -metric MAE "$1" "$want" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true
}
