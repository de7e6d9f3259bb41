# Shared set-up of the benchmark scripts that run Orrin under a private Xvfb:
# a work folder with its own runtime and config folders, no display of the
# caller's, and everything started here ended at exit.
#
#   source "$(dirname "$0")/../x_bench_lib.sh"
#   start_xvfb WxH [Xvfb option ...]   # exports DISPLAY
#   stop_xvfb
#   listener=$!                        # a helper process, killed at exit if still set
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XSCREENSAVER_WINDOW
xvfb="" listener=""
bench_cleanup() {
    [ -n "$listener" ] && kill "$listener" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap bench_cleanup EXIT

start_xvfb() {  # start_xvfb WxH [Xvfb option ...]
    local fifo="$work/displayfd" size=$1
    shift
    rm -f "$fifo"; mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    read -r num <"$fifo"
    export DISPLAY=":$num"
}

stop_xvfb() {
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; xvfb=""
}
