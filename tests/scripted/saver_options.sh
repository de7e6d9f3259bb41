#!/usr/bin/env bash
# Saver-mode options on the command line override the stored settings for
# that run only: a switch within seconds although the store says 105 s, no
# petals although the store shows them, and a bad value is one line on
# standard error, never a box.
orrin=$1 pictures=$2
source "$(dirname "$0")/lib.sh"
size=640x480
start_xvfb "$size"
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs
store_settings 100 1 2  # switching every 105 s, all three petal layers shown with many petals
cp "$hive" "$WORK/stored.reg"

start_saver() {  # start_saver ARGS...: the saver's pid in $pid, its standard error in $WORK/err
    "$orrin" "$@" 2>"$WORK/err" & pid=$!
    wait_for_window Veltrane >/dev/null
}
stop_saver() { kill -TERM "$pid"; expect_exit "$pid" 5 0 "$1"; }
shot() { import -window root "$WORK/$1.png"; }
mae() { picture_mae "$WORK/$1.png" "$pictures/$2.jpg" "$size"; }  # mae SHOT PICTURE: against the whole screen
changed_pixels() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true; }

# --switch-time 0: five seconds to the first transition, whatever the store says.
start_saver /s --switch-time 0 --large none --medium none --small none
started=$(date +%s%N)
# The window is mapped before its first frame is on it.
for _ in $(seq 30); do
    shot first
    awk -v m="$(mae first Image1)" 'BEGIN { exit !(m < 0.04) }' && break
    sleep 0.1
done
left_first=""
while :; do
    shot now
    elapsed=$((($(date +%s%N) - started) / 1000000))
    on1=$(mae now Image1)
    if [ -z "$left_first" ] && awk -v m="$on1" 'BEGIN { exit !(m > 0.06) }'; then left_first=$elapsed; fi
    on2=$(mae now Image2)
    awk -v m="$on2" -v o="$on1" 'BEGIN { exit !(m < 0.06 && m < o / 3) }' && break
    ((elapsed < 20000)) || fail "no switch to Image2 within 20 s (against Image1 $on1, Image2 $on2)"
    sleep 0.2
done
echo "--switch-time 0: transition seen after ${left_first} ms, Image2 after ${elapsed} ms"
awk -v m="$(mae first Image1)" 'BEGIN { exit !(m < 0.04) }' || fail "the saver did not start on Image1"
# Five seconds, seen by screenshots that take seconds on a loaded machine:
# not at once, and nowhere near the store's 105 s. The option's exact value
# is the unit tests' (tests/settings/saver_options_test.cpp).
[ -n "$left_first" ] && ((left_first >= 4000 && left_first <= 9000)) ||
    fail "the picture started switching after ${left_first:-no} ms, not after about 5 s"
stop_saver "--switch-time run"
cmp -s "$hive" "$WORK/stored.reg" || fail "an option was written to the store: $(cat "$hive")"

# The three layers off: nothing moves on the screen between two moments.
# The stored layers, as a check that moving petals are seen: each petal
# waits a random number of frames before it falls, and a loaded machine
# draws fewer frames a second, so the screen is watched until one moves.
for run in options stored; do
    if [ $run = options ]; then start_saver -root --large none --medium none --small none
    else start_saver -root; fi
    sleep 3  # petals start above the screen and take a moment to fall into view
    for _ in $(seq 40); do
        shot a; sleep 0.7; shot b
        moved=$(changed_pixels a b)
        [ $run = stored ] && ((moved == 0)) || break
    done
    echo "$run: $moved pixels changed in 0.7 s"
    if [ $run = options ]; then ((moved == 0)) || fail "petals are shown with all three layers set to none"
    else ((moved > 0)) || fail "no petals are seen with the stored layers within 30 s"; fi
    stop_saver "$run run"
done
cmp -s "$hive" "$WORK/stored.reg" || fail "an option was written to the store"

# A bad value: one line on standard error, no box, and the saver runs.
start_saver -root --switch-time soon
sleep 1
kill -0 "$pid" 2>/dev/null || fail "a bad value ended the saver"
[ -z "$(xdotool search --onlyvisible --name '^orrin$' 2>/dev/null || true)" ] || fail "a bad value opened a box"
stop_saver "bad value run"
cat "$WORK/err"
[ "$(grep -c . "$WORK/err")" = 1 ] || fail "not one line on standard error: $(cat "$WORK/err")"
grep -q "^orrin: --switch-time 'soon'" "$WORK/err" || fail "the line does not name the option and its value"
cmp -s "$hive" "$WORK/stored.reg" || fail "a bad value changed the store"
echo "saver_options: all passed"
