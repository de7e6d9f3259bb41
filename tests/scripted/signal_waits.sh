#!/usr/bin/env bash
# Whatever the program waits on (a long read of the settings file, another
# process's lock on it, an X server that does not answer, the toolkit still
# starting), a termination signal ends it within a second with status 0.
orrin=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 640x480
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs
hive="$XDG_CONFIG_HOME/veltrane/system.reg"
mkdir -p "$(dirname "$hive")"

# catches PID SIGNUM: the program (not the shell still starting it) has a handler for the signal.
catches() {
    local key mask
    [ "$(readlink /proc/"$1"/exe 2>/dev/null)" = "$(readlink -f "$orrin")" ] || return 1
    while read -r key mask; do
        [ "$key" = SigCgt: ] && (((16#$mask >> ($2 - 1)) & 1)) && return 0
    done </proc/"$1"/status 2>/dev/null
    return 1
}
signum() { kill -l "$1"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# ends_soon PID SIGNAL WHAT: the signal ends the process within a second, with status 0.
ends_soon() {
    local pid=$1 start rc=0
    start=$(now_ms)
    kill -"$2" "$pid"
    while kill -0 "$pid" 2>/dev/null; do
        if (($(now_ms) - start > 1000)); then kill -9 "$pid"; wait "$pid" 2>/dev/null || true; fail "$3: still running 1 s after SIG$2"; fi
        sleep 0.02
    done
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || fail "$3: exit status $rc after SIG$2"
    echo "$3: ended $(($(now_ms) - start)) ms after SIG$2"
}
# started PID SIGNAL: waits until the program itself handles the signal.
started() {
    local limit=$((SECONDS + WAIT_LIMIT))
    until catches "$1" "$(signum "$2")"; do ((SECONDS < limit)) || fail "$1 never catches SIG$2"; done
}

# A legitimate file near the size limit: Orrin's key after 350,000 others.
large_file() {
    awk 'BEGIN { print "REGEDIT4"
                 for (i = 0; i < 350000; i++) printf "\n[HKEY_LOCAL_MACHINE\\Software\\Other%d]\n\"v\"=dword:1\n", i }' >"$hive"
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n"Speed"=dword:1\n' >>"$hive"
}
holder=""
# Another program's lock on the settings file: a process that takes it and then
# only sleeps (one process, so that ending it frees the lock).
hold_lock() {
    rm -f "$hive" "$WORK/locked"
    (exec 7>"$hive.lock"; flock 7; : >"$WORK/locked"; exec sleep 1000) >/dev/null 2>&1 & holder=$!
    wait_until "the lock held" test -e "$WORK/locked"
}
release_lock() { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=""; }

# The early start: the signal the moment the program catches it.
for sig in TERM INT HUP USR1; do
    rm -f "$hive"
    "$orrin" /s & pid=$!
    started "$pid" "$sig"
    ends_soon "$pid" "$sig" "/s as it starts"
done

# wait mode signal
while read -r wait mode sig; do
    case $wait in
        parse) large_file ;;
        lock) hold_lock ;;
        stopped-x) store_settings 50 1 1 ;;
    esac
    "$orrin" "$mode" 2>"$WORK/err" & pid=$!
    started "$pid" "$sig"
    case $wait in
        parse | lock) sleep 0.3 ;;  # well inside the read or the wait for the lock
        stopped-x)
            wait_for_window '^(Veltrane|Form2)$' >/dev/null
            kill -STOP "$XVFB_PID"
            ;;
    esac
    ends_soon "$pid" "$sig" "$mode while waiting on $wait"
    case $wait in
        lock) release_lock ;;
        stopped-x) kill -CONT "$XVFB_PID" ;;
    esac
done <<'TABLE'
parse /s TERM
parse /c INT
lock /s HUP
lock /c USR1
stopped-x /s USR1
stopped-x /c TERM
TABLE

# A lock held past its limit: reported once, and the saver runs all the same.
hold_lock
"$orrin" /s 2>"$WORK/err" & pid=$!
wait_for_window '^Veltrane$' >/dev/null
ends_soon "$pid" TERM "/s after the lock's limit"
release_lock
[ "$(grep -c 'held by another process' "$WORK/err")" = 1 ] || fail "the held lock, not reported once: $(cat "$WORK/err")"
echo "signal_waits: all passed"
