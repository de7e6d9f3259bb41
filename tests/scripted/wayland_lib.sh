# Helpers of the scripted tests under a private headless wlroots compositor
# (sway), on top of lib.sh. The compositor refuses to run as root, so it and
# every client run as an unprivileged user of their own, with a runtime
# folder of mode 0700 that only that user can enter.
#
#   source wayland_lib.sh
#   start_sway [xwayland]          # WAYLAND_DISPLAY (and DISPLAY for Xwayland)
#   as_user "$BIN/orrin" /s &      # a client of it
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
WL_USER=orrin-wl
for tool in sway grim wtype setpriv; do command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"; done
id "$WL_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$WL_USER" 2>/dev/null ||
    id "$WL_USER" >/dev/null 2>&1 || fail "cannot make the user $WL_USER"
# The user must reach the programs and the work folder, wherever the build is.
chmod 755 "$WORK"
BIN="$WORK/bin"; mkdir -p "$BIN"
RUN="$WORK/wl-run"; mkdir -p "$RUN" "$XDG_CONFIG_HOME"
chown "$WL_USER:" "$RUN" "$XDG_CONFIG_HOME"; chmod 700 "$RUN"
# The sanitizers' settings travel with the user; a suppression file is copied
# where the user can read it.
sanitizer_env=()
for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!var:-}
    [ -n "$value" ] || continue
    if [[ $value =~ suppressions=([^:]+) ]]; then
        cp "${BASH_REMATCH[1]}" "$WORK/$var.supp"; chmod 644 "$WORK/$var.supp"
        value=${value/${BASH_REMATCH[1]}/$WORK/$var.supp}
    fi
    sanitizer_env+=("$var=$value")
done
# Qt's Wayland plugin and libwayland keep allocations to the end that the
# leak checker cannot put down to a module it knows; leaks are checked on X.
if ((${#sanitizer_env[@]})); then sanitizer_env+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"); fi
# install_program FILE: a copy in $BIN that the user may run.
install_program() { cp "$1" "$BIN/"; chmod 755 "$BIN/$(basename "$1")"; }
# as_user COMMAND...: runs the command as the compositor's user, in a bare
# environment with the compositor's displays and this test's config home.
as_user() {
    setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i PATH=/usr/bin:/bin HOME="$WORK" \
        XDG_RUNTIME_DIR="$RUN" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} \
        ${DISPLAY:+DISPLAY=$DISPLAY} "${sanitizer_env[@]}" "${EXTRA_ENV[@]}" "$@"
}
EXTRA_ENV=()
# start_sway [xwayland]: a headless compositor with one 1920x1080 output,
# with an Xwayland server when asked; exports WAYLAND_DISPLAY (and DISPLAY),
# SWAY_SOCK names its command socket.
start_sway() {
    local config="$WORK/sway.conf" ready="$RUN/ready"
    rm -f "$ready"
    {
        echo "output HEADLESS-1 mode 1920x1080"
        if [ "${1:-}" = xwayland ]; then echo "xwayland force"; else echo "xwayland disable"; fi
        echo "exec $(tell_ready "$ready")"
    } >"$config"
    chmod 644 "$config"
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i PATH=/usr/bin:/bin HOME="$WORK" \
        XDG_RUNTIME_DIR="$RUN" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$config" >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    wait_ready "$ready" "$SWAY_PID" "$WORK/sway.log"
    if [ "${1:-}" = xwayland ]; then
        # The compositor names its X display once Xwayland is on its way:
        # asked again through its IPC socket until it has one.
        for _ in $(seq 100); do
            [ -n "$DISPLAY" ] && break
            rm -f "$ready"
            sway_msg exec "$(tell_ready "$ready")"
            for _ in $(seq 40); do [ -s "$ready" ] && break; sleep 0.05; done
            read -r WAYLAND_DISPLAY SWAY_SOCK DISPLAY <"$ready" || true
            [ -n "$DISPLAY" ] || sleep 0.1
        done
        [ -n "$DISPLAY" ] || fail "sway started no Xwayland"
        export DISPLAY
        # Xwayland answers only once it is up.
        for _ in $(seq 100); do as_user xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    else
        unset DISPLAY
    fi
}
# tell_ready FILE: the command a compositor runs to write its displays and
# command socket into FILE.
tell_ready() { echo "sh -c 'echo \"\$WAYLAND_DISPLAY \$SWAYSOCK \${DISPLAY:-}\" >$1.tmp && mv $1.tmp $1'"; }
# wait_ready FILE PID LOG: the compositor PID has written FILE; reads it.
wait_ready() {
    for _ in $(seq 200); do [ -s "$1" ] && break; kill -0 "$2" 2>/dev/null || break; sleep 0.05; done
    [ -s "$1" ] || { cat "$3" >&2; fail "sway did not start"; }
    read -r WAYLAND_DISPLAY SWAY_SOCK DISPLAY <"$1"
    export WAYLAND_DISPLAY
}
# sway_msg COMMAND...: a command for the current compositor.
sway_msg() { as_user env SWAYSOCK="$SWAY_SOCK" swaymsg -q "$@"; }
# start_nested_sway: a second compositor inside the first, each of its outputs
# a window there: closing the window unplugs that output, which the headless
# backend cannot do (it refuses to turn an output off). Its first output,
# WL-1, fills the first compositor's screen (1920x1080); each output added
# later (sway_msg create_output) is a 1024x768 window. From here on clients
# and sway_msg go to the nested compositor; PARENT_SOCK names the first one's
# command socket.
start_nested_sway() {
    local config="$WORK/nested.conf" ready="$RUN/nested-ready"
    sway_msg default_border none
    sway_msg 'for_window [title="^wlroots - WL-[2-9]$"] "floating enable, resize set 1024 768, move absolute position 0 0"'
    PARENT_SOCK=$SWAY_SOCK
    {
        echo "xwayland disable"
        echo "exec $(tell_ready "$ready")"
    } >"$config"
    chmod 644 "$config"
    rm -f "$ready"
    setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i PATH=/usr/bin:/bin HOME="$WORK" \
        XDG_RUNTIME_DIR="$RUN" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WLR_BACKENDS=wayland WLR_RENDERER=pixman \
        sway -c "$config" >"$WORK/nested.log" 2>&1 &
    NESTED_PID=$!
    wait_ready "$ready" "$NESTED_PID" "$WORK/nested.log"
}
# unplug_output NAME: the nested compositor's output goes, as a monitor unplugged.
unplug_output() { as_user env SWAYSOCK="$PARENT_SOCK" swaymsg -q "[title=\"^wlroots - $1\$\"] kill"; }
# has_output NAME: the current compositor has that output.
has_output() { as_user env SWAYSOCK="$SWAY_SOCK" swaymsg -t get_outputs | grep -q "\"name\": \"$1\""; }
no_output() { ! has_output "$1"; }
# start_keyboard: a keyboard plugged into the current compositor until the
# compositor stops. Without one the seat has a keyboard only while wtype runs,
# and a client learns of it only once wtype's key is already down: the
# compositor tells it that key as held, not as pressed, and the key is lost.
start_keyboard() {
    local fifo; fifo=$(mktemp -u "$WORK/keyboard.XXXXXX"); mkfifo "$fifo"
    as_user wtype - <"$fifo" &
    # wtype reads what it is to type until the fifo's last writer goes: one
    # that holds it and nothing else, so that no client keeps it open.
    sleep infinity >"$fifo" &
    KEYBOARDS+=("$!")
    wait_until "a keyboard plugged in" has_keyboard
}
KEYBOARDS=()
has_keyboard() { as_user env SWAYSOCK="$SWAY_SOCK" swaymsg -t get_seats | grep -q '"type": "keyboard"'; }
stop_sway() {
    ((${#KEYBOARDS[@]} == 0)) || kill "${KEYBOARDS[@]}" 2>/dev/null || true
    KEYBOARDS=()
    [ -n "${POINTER_PID:-}" ] && kill "$POINTER_PID" 2>/dev/null
    [ -n "${NESTED_PID:-}" ] && kill "$NESTED_PID" 2>/dev/null && wait "$NESTED_PID" 2>/dev/null
    [ -n "${SWAY_PID:-}" ] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null
    NESTED_PID="" SWAY_PID=""
}
trap 'stop_sway; cleanup' EXIT
# screenshot FILE [OUTPUT]: what the compositor shows, on every output or on one.
screenshot() { as_user grim ${2:+-o "$2"} "$RUN/shot.png" && cp "$RUN/shot.png" "$1"; }
# wait_for_screen PID WHAT CHECK [OUTPUT]: the screen (or that output) passes
# CHECK SHOT-FILE within 20 s, while the saver lives; CHECK prints what it
# measured.
wait_for_screen() {
    local measured=""
    for _ in $(seq 40); do
        kill -0 "$1" 2>/dev/null || fail "the saver ended before ${4:+$4 showed }$2"
        if screenshot "$WORK/shot.png" "${4:-}"; then measured=$("$3" "$WORK/shot.png") && return 0; fi
        sleep 0.5
    done
    fail "${4:-the screen} is not $2 ($measured)"
}
# wait_for_picture PID PICTURE-FILE [OUTPUT]: the saver shows the picture
# over the whole screen (or that output).
wait_for_picture() { WANTED_PICTURE=$2 wait_for_screen "$1" "$(basename "$2")" is_wanted_picture "${3:-}"; }
is_wanted_picture() {
    local mae; mae=$(picture_mae "$1" "$WANTED_PICTURE" "$(identify -format %wx%h "$1")")
    echo "mean difference $mae"
    awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }'
}
# wait_for_black PID OUTPUT: the output is black.
wait_for_black() { wait_for_screen "$1" black is_black "$2"; }
is_black() {
    local mean; mean=$(convert "$1" -format '%[fx:mean]' info:)
    echo "mean brightness $mean"
    awk -v m="$mean" 'BEGIN { exit !(m < 0.01) }'
}
# start_pointer: a pointing device plugged into the compositor (the seat has
# no pointer without one) until the compositor stops.
start_pointer() {
    coproc POINTER { as_user "$BIN/orrin-test-pointer"; }
}
# pointer to X Y | by DX DY | click: what the pointing device does.
pointer() {
    local ack=""
    if [ "$1" = to ]; then echo "to $2 $3 1920 1080" >&"${POINTER[1]}"; else echo "$*" >&"${POINTER[1]}"; fi
    read -r -t 10 ack <&"${POINTER[0]}" || true
    [ "$ack" = ok ] || fail "the virtual pointer did not take: $*"
}
# press_key [KEY]: a key for the focused window (a keyboard is plugged in: start_keyboard).
press_key() { as_user wtype -k "${1:-a}"; }
# output_mode WxH: the compositor's output takes that size.
output_mode() { sway_msg output HEADLESS-1 mode "$1"; }
# still_running PID SECONDS WHAT: the process is alive after the time.
still_running() { sleep "$2"; kill -0 "$1" 2>/dev/null || { local rc=0; wait "$1" || rc=$?; fail "$3: the saver ended (rc $rc)"; }; }
