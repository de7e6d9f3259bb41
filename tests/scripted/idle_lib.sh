# Helpers of the orrin-idle tests, on top of lib.sh.
#
#   install_idle_programs ORRIN-IDLE SAVER   # both in $IDLE_BIN, the saver as `orrin` beside the watch
#   saver_started PID                        # the watch PID runs a saver (its pid in $SAVER)

IDLE_BIN="$WORK/idle-bin"
install_idle_programs() {
    mkdir -p "$IDLE_BIN"; chmod 755 "$WORK" "$IDLE_BIN"
    cp "$1" "$IDLE_BIN/orrin-idle"; cp "$2" "$IDLE_BIN/orrin"
    chmod 755 "$IDLE_BIN/orrin-idle" "$IDLE_BIN/orrin"
}
# A saver that only waits, and notes in $WORK/saver.log how it was run and ended.
stand_in_saver() {
    cat >"$WORK/stand-in" <<STANDIN
#!/bin/sh
echo "started \$\$ \$*" >>"$WORK/saver.log"
trap 'echo "ended \$\$" >>"$WORK/saver.log"; exit 0' TERM
while :; do sleep 0.1; done
STANDIN
    touch "$WORK/saver.log"; chmod 666 "$WORK/saver.log"
    echo "$WORK/stand-in"
}
saver_started() {
    SAVER=$(pgrep -P "$1" -x orrin | head -1 || true)
    [ -n "$SAVER" ]
}
no_saver() { ! saver_started "$1"; }
# start_idle_as_user ARGUMENT...: orrin-idle as the compositor's user, its
# stderr in $WORK/idle.err; IDLE is its pid, IDLE_SHELL the job to wait for.
start_idle_as_user() {
    as_user "$IDLE_BIN/orrin-idle" "$@" 2>"$WORK/idle.err" &
    IDLE_SHELL=$!
    wait_until "orrin-idle started" idle_pid
}
idle_pid() { IDLE=$(pgrep -P "$IDLE_SHELL" -x orrin-idle || true); [ -n "$IDLE" ]; }
# expect_gone PID WHAT: the process ends within 10 s (it is not this shell's child).
expect_gone() {
    local t=0
    while kill -0 "$1" 2>/dev/null; do sleep 0.1; t=$((t + 1)); ((t < 100)) || fail "$2"; done
}
# nothing_left: no saver of this test's programs, and the runtime folder as
# it was when runtime_snapshot was taken (others, a bus or a compositor, keep files there).
no_process_left() {
    local left
    left=$(pgrep -f "^$IDLE_BIN/" || true)
    [ -z "$left" ] || fail "left running: $(ps -o pid=,args= -p $left)"
}
runtime_snapshot() { RUNTIME_BEFORE=$(ls -A "$XDG_RUNTIME_DIR"); }
RUNTIME_BEFORE=""
nothing_left() {
    no_process_left
    local left
    left=$(ls -A "$XDG_RUNTIME_DIR")
    [ "$left" = "$RUNTIME_BEFORE" ] || fail "the runtime folder held ${RUNTIME_BEFORE:-nothing}, now ${left:-nothing}"
}
