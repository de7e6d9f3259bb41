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
# with an Xwayland server when asked; exports WAYLAND_DISPLAY (and DISPLAY).
start_sway() {
    local config="$WORK/sway.conf" ready="$RUN/ready"
    rm -f "$ready"
    {
        echo "output HEADLESS-1 mode 1920x1080"
        if [ "${1:-}" = xwayland ]; then echo "xwayland force"; else echo "xwayland disable"; fi
        echo "exec sh -c 'echo \"\$WAYLAND_DISPLAY \${DISPLAY:-}\" >$ready.tmp && mv $ready.tmp $ready'"
    } >"$config"
    chmod 644 "$config"
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups env -i PATH=/usr/bin:/bin HOME="$WORK" \
        XDG_RUNTIME_DIR="$RUN" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$config" >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    for _ in $(seq 200); do [ -s "$ready" ] && break; kill -0 "$SWAY_PID" 2>/dev/null || break; sleep 0.05; done
    [ -s "$ready" ] || { cat "$WORK/sway.log" >&2; fail "sway did not start"; }
    read -r WAYLAND_DISPLAY DISPLAY <"$ready"
    export WAYLAND_DISPLAY
    if [ "${1:-}" = xwayland ]; then
        # The compositor names its X display once Xwayland is on its way:
        # asked again through its IPC socket until it has one.
        local sock; sock=$(ls "$RUN"/sway-ipc.*.sock | head -1)
        for _ in $(seq 100); do
            [ -n "$DISPLAY" ] && break
            rm -f "$ready"
            as_user env SWAYSOCK="$sock" swaymsg -q exec "echo \"\$WAYLAND_DISPLAY \${DISPLAY:-}\" >$ready.tmp && mv $ready.tmp $ready"
            for _ in $(seq 40); do [ -s "$ready" ] && break; sleep 0.05; done
            read -r WAYLAND_DISPLAY DISPLAY <"$ready" || true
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
stop_sway() {
    [ -n "${POINTER_PID:-}" ] && kill "$POINTER_PID" 2>/dev/null
    [ -n "${SWAY_PID:-}" ] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null
    SWAY_PID=""
}
trap 'stop_sway; cleanup' EXIT
# screenshot FILE: the whole output.
screenshot() { as_user grim "$RUN/shot.png" && cp "$RUN/shot.png" "$1"; }
# wait_for_picture PID PICTURE-FILE: the saver shows the picture within 20 s.
wait_for_picture() {
    local mae=1
    for _ in $(seq 40); do
        kill -0 "$1" 2>/dev/null || fail "the saver ended before showing its picture"
        screenshot "$WORK/shot.png" && mae=$(picture_mae "$WORK/shot.png" "$2" 1920x1080)
        awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }' && return 0
        sleep 0.5
    done
    fail "the screen is not $(basename "$2") (mean difference $mae)"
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
# press_key PID [KEY]: a key for the focused window, pressed again (up to five
# times) while the process lives: a virtual keyboard that has just been
# plugged in may lose its first key while the compositor hands out its keymap.
press_key() {
    for _ in 1 2 3 4 5; do
        as_user wtype -k "${2:-a}"
        for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    done
}
# output_mode WxH: the compositor's output takes that size.
output_mode() { as_user env SWAYSOCK="$(ls "$RUN"/sway-ipc.*.sock | head -1)" swaymsg -q output HEADLESS-1 mode "$1"; }
# still_running PID SECONDS WHAT: the process is alive after the time.
still_running() { sleep "$2"; kill -0 "$1" 2>/dev/null || fail "$3: the saver ended"; }
