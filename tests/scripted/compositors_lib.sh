# Launchers of the Wayland compositors a Linux desktop runs, each headless at
# 1920x1080 with software rendering, as the unprivileged user of
# wayland_lib.sh, with a way to photograph the screen and (where the
# compositor lets a client in) to type and move the pointer:
#
#   source compositors_lib.sh
#   start_compositor weston|weston-x11|mutter|gnome-shell|kwin|kwin-nested|sway
#   as_user "$BIN/orrin" /s &      # a client of it
#   screenshot FILE; input_key; input_move DX DY
#   stop_compositor                # it, its message buses and input helpers
#
# COMPOSITOR names the running one, COMPOSITOR_PID its process (for its CPU
# and memory), HAS_INPUT / HAS_SCREENSHOT / HAS_LAYER_SHELL what it offers.
# Every process started here is remembered by its id and ended by it:
# other tests on the machine run the same compositors as the same user.
source "$(dirname "${BASH_SOURCE[0]}")/wayland_lib.sh"
SCRIPTED_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in weston weston-screenshooter mutter gnome-shell kwin_wayland dbus-daemon gdbus xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
/usr/bin/python3 -c 'import dbus' 2>/dev/null || fail "python3-dbus is missing (scripts/deps.sh installs it)"
OWN_PIDS=()  # ours to end, the compositor last
# The user may not reach the checkout (a clone in a folder of mode 0700): a copy.
install_program "$SCRIPTED_DIR/compositor_dbus.py"

# start_bus NAME: a message bus of the user's own at $RUN/NAME that starts no
# services on demand (whatever a compositor would activate there would outlive
# the test); BUS is its address.
start_bus() {
    local config="$WORK/$1.conf" address="unix:path=$RUN/$1"
    cat >"$config" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$address</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    chmod 644 "$config"
    as_user dbus-daemon --config-file="$config" --nofork >/dev/null 2>&1 &
    own "$!"
    for _ in $(seq 200); do [ -S "$RUN/$1" ] && break; sleep 0.05; done
    [ -S "$RUN/$1" ] || fail "the message bus $1 did not start"
    BUS=$address
}

# as_session COMMAND...: as_user with the compositor's session bus.
as_session() {
    local saved=("${EXTRA_ENV[@]}")
    EXTRA_ENV+=(${SESSION_BUS:+DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS})
    local rc=0
    as_user "$@" || rc=$?
    EXTRA_ENV=("${saved[@]}")
    return $rc
}

# launch LOG COMMAND...: the compositor, as the user, with the session bus;
# waits for its Wayland socket ($SOCKET) to appear.
launch() {
    local log=$1; shift
    # One a killed compositor of the same name left behind would pass for its socket.
    rm -f "$RUN/$SOCKET" "$RUN/$SOCKET.lock"
    as_session "$@" >"$log" 2>&1 &
    own "$!"
    COMPOSITOR_PID=$OWN
    local t=0
    until [ -S "$RUN/$SOCKET" ]; do
        kill -0 "$COMPOSITOR_PID" 2>/dev/null || { cat "$log" >&2; fail "$COMPOSITOR did not start"; }
        sleep 0.05; t=$((t + 1)); ((t < WAIT_LIMIT * 20)) || { cat "$log" >&2; fail "$COMPOSITOR made no socket"; }
    done
    export WAYLAND_DISPLAY=$SOCKET
}
# own PID: the process that the shell started in the background as PID
# (as_user runs it in a subshell, through setpriv and env, which become it)
# is ended with the compositor; OWN names it.
own() {
    OWN=""
    for _ in $(seq 200); do
        OWN=$(pgrep -P "$1" | head -1 || true)
        [ -n "$OWN" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    OWN_PIDS=("${OWN:-$1}" "${OWN_PIDS[@]}")
}

start_compositor() {
    COMPOSITOR=$1 SOCKET="wl-$1-$$" SESSION_BUS="" HAS_INPUT=yes HAS_SCREENSHOT=yes HAS_LAYER_SHELL=no
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    case $1 in
    weston) start_weston headless-backend.so; HAS_INPUT=no ;;  # a headless weston has no seat
    weston-x11) start_weston x11-backend.so ;;
    mutter) start_mutter; HAS_SCREENSHOT=no ;;
    gnome-shell) start_gnome_shell ;;
    kwin) start_kwin; HAS_LAYER_SHELL=yes ;;
    kwin-nested) start_kwin_nested; HAS_INPUT=no HAS_LAYER_SHELL=yes ;;
    sway) start_sway; COMPOSITOR_PID=$SWAY_PID HAS_LAYER_SHELL=yes ;;
    *) fail "no compositor called $1" ;;
    esac
}

# weston's desktop shell with its panel; the x11 backend shows the output as
# a window on a private Xvfb ($X_DISPLAY), where xdotool types and moves the
# pointer.
start_weston() {
    EXTRA_ENV=()
    if [ "$1" = x11-backend.so ]; then
        start_xvfb 1920x1080
        X_DISPLAY=$DISPLAY EXTRA_ENV=(DISPLAY="$DISPLAY")
        unset DISPLAY
    fi
    launch "$WORK/weston.log" weston --backend="$1" --use-pixman --width=1920 --height=1080 \
        --socket="$SOCKET" --idle-time="${WESTON_IDLE_TIME:-0}" --debug
    EXTRA_ENV=()
    if [ "$1" = x11-backend.so ]; then
        # The output's window takes the keyboard.
        local window
        wait_until "weston's window" weston_window
        window=$(x_do search --classname '^weston' | head -1)
        x_do windowfocus --sync "$window"
    fi
}
x_do() { DISPLAY=$X_DISPLAY xdotool "$@"; }
weston_window() { x_do search --classname '^weston' >/dev/null; }

# mutter on its own, as GNOME's compositor without the shell.
start_mutter() {
    start_bus session-bus; SESSION_BUS=$BUS
    launch "$WORK/mutter.log" mutter --headless --wayland --no-x11 --virtual-monitor 1920x1080 --wayland-display="$SOCKET"
}

# GNOME's shell; it asks the system bus for logind's seats and starts in the
# overview, which is hidden.
start_gnome_shell() {
    start_bus system-bus
    EXTRA_ENV=(DBUS_SYSTEM_BUS_ADDRESS="$BUS")
    start_bus session-bus; SESSION_BUS=$BUS
    launch "$WORK/gnome-shell.log" gnome-shell --headless --wayland --no-x11 --virtual-monitor 1920x1080 --unsafe-mode \
        --wayland-display="$SOCKET"
    EXTRA_ENV=()
    # It shows the overview at the end of its start, after which it is hidden.
    wait_until "gnome-shell's overview hidden" shell_eval \
        'Main.overview.hide(); Main.layoutManager._startingUp || Main.overview.visible || Main.overview.animationInProgress'
}
# shell_eval JS: runs JS in gnome-shell; succeeds when it returns false.
shell_eval() {
    as_session gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" 2>/dev/null |
        grep -q "(true, 'false')"
}

# KWin refuses to start from its installed file, which carries a file
# capability no unprivileged user may take; a copy of it without one, whose
# name still ends in kwin_wayland (its own checks look at the name).
start_kwin() {
    start_bus session-bus; SESSION_BUS=$BUS
    [ -x "$BIN/kwin_wayland" ] || install_program "$(command -v kwin_wayland)"
    EXTRA_ENV=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)
    launch "$WORK/kwin.log" "$BIN/kwin_wayland" --virtual --width 1920 --height 1080 --socket "$SOCKET" --no-lockscreen
    EXTRA_ENV=()
}
# KWin as a window of a headless sway (its Wayland backend), drawing with
# QPainter: unlike its virtual backend, which repaints its whole output at
# every frame, this one repaints what changed, as its backend on a real
# screen does.
start_kwin_nested() {
    start_sway
    local host=$WAYLAND_DISPLAY
    unset WAYLAND_DISPLAY
    start_bus session-bus; SESSION_BUS=$BUS
    [ -x "$BIN/kwin_wayland" ] || install_program "$(command -v kwin_wayland)"
    EXTRA_ENV=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q WAYLAND_DISPLAY="$host")
    launch "$WORK/kwin.log" "$BIN/kwin_wayland" --wayland-display "$host" --width 1920 --height 1080 --socket "$SOCKET" \
        --no-lockscreen
    EXTRA_ENV=()
}

# screenshot FILE: what the compositor shows.
screenshot() {
    rm -f "$RUN"/shot*.png
    case $COMPOSITOR in
    weston | weston-x11)
        rm -f "$RUN"/wayland-screenshot-*.png
        # It writes into the folder it runs in.
        (cd "$RUN" && as_user weston-screenshooter >/dev/null 2>&1) || return 1
        mv "$RUN"/wayland-screenshot-*.png "$1" 2>/dev/null ;;
    gnome-shell)
        as_session gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
            -m org.gnome.Shell.Screenshot.Screenshot false false "$RUN/shot.png" >/dev/null 2>&1 && cp "$RUN/shot.png" "$1" ;;
    kwin | kwin-nested) as_session /usr/bin/python3 "$BIN/compositor_dbus.py" kwin-screenshot "$RUN/shot.png" && cp "$RUN/shot.png" "$1" ;;
    sway) as_user grim "$RUN/shot.png" && cp "$RUN/shot.png" "$1" ;;
    *) fail "$COMPOSITOR has no way to photograph its screen" ;;
    esac
}

# start_input: a keyboard and a pointer for the compositor, held by one
# process until the compositor stops; the pointer waits in the middle where
# the compositor lets a test put it.
start_input() {
    local ack=""
    case $COMPOSITOR in
    weston-x11) x_do mousemove 960 540; return ;;
    sway) start_pointer; start_keyboard; pointer to 960 540; return ;;
    mutter | gnome-shell) coproc INPUT { as_session /usr/bin/python3 "$BIN/compositor_dbus.py" remote-desktop; } ;;
    kwin) coproc INPUT { as_user "$BIN/orrin-test-fake-input"; } ;;
    *) fail "$COMPOSITOR takes no input from a test" ;;
    esac
    own "$INPUT_PID"
    read -r -t 20 ack <&"${INPUT[0]}" || true
    [ "$ack" = ok ] || fail "$COMPOSITOR gave the test no keyboard and pointer"
}
# input_key: a key typed; input_move DX DY: the pointer moved by that much.
input_key() {
    case $COMPOSITOR in
    weston-x11) x_do key a ;;
    sway) press_key ;;
    *) input_say key ;;
    esac
}
input_move() {
    case $COMPOSITOR in
    weston-x11) x_do mousemove_relative -- "$1" "$2" ;;
    sway) pointer by "$1" "$2" ;;
    *) input_say by "$1" "$2" ;;
    esac
}
input_say() {
    local ack=""
    echo "$*" >&"${INPUT[1]}"
    read -r -t 30 ack <&"${INPUT[0]}" || true
    [ "$ack" = ok ] || fail "$COMPOSITOR did not take the input: $*"
}

# rss_kib PID: the process's resident memory.
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# start_layer panel|notification RRGGBB: a desktop's surface of that colour
# on the compositor's layer shell until the compositor stops.
start_layer() {
    as_user "$BIN/orrin-test-layer" "$1" "$2" >"$WORK/layer-$1.out" &
    own "$!"
    wait_until "the $1 shown" grep -q ok "$WORK/layer-$1.out"
}
# notify TITLE: a notification banner that stays until it is dismissed, in
# GNOME's shell.
notify() {
    as_session gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "
        const MessageTray = imports.ui.messageTray;
        const source = new MessageTray.Source('orrin-test', 'dialog-information');
        Main.messageTray.add(source);
        const notification = new MessageTray.Notification(source, '$1', 'from the test');
        notification.setUrgency(MessageTray.Urgency.CRITICAL);
        source.showNotification(notification);" | grep -q "(true," || fail "gnome-shell showed no notification"
}
# stop_compositor: the compositor, its buses and helpers end, by their ids.
stop_compositor() {
    local pid
    [ "${COMPOSITOR:-}" = sway ] && stop_sway
    for pid in "${OWN_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${OWN_PIDS[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    OWN_PIDS=()
    if [ "${COMPOSITOR:-}" = kwin-nested ]; then stop_sway; fi  # its host, once it is gone
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""; fi
    unset WAYLAND_DISPLAY
}
trap 'stop_compositor; stop_sway; cleanup' EXIT
# Ended from outside (a time limit), the test still ends what it started.
trap 'exit 143' TERM INT HUP
