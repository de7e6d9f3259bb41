#!/usr/bin/env bash
# The preview inside a host's 152 x 112 window: Image1 stretched to the
# window, painted once; the program ends (status 0) when the host's window
# goes away.
orrin=$1 host=$2 pictures=$3
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
xdotool sleep 100000 &  # one client stays connected, so that the server does not reset between runs

hostid=$(start_host 152 112)
[ -n "$hostid" ] || fail "the host window did not start"
"$orrin" /p "$hostid" & pid=$!
child=""
for _ in $(seq 50); do
    child=$(xwininfo -id "$hostid" -children | awk '/"Veltrane"/ { print $1; exit }')
    [ -n "$child" ] && break
    sleep 0.1
done
[ -n "$child" ] || fail "the saver window is not the host's child"
sleep 1  # the picture comes 100 ms after the start
kill -0 "$pid" 2>/dev/null || fail "the preview ended by itself"
import -window "$hostid" "$WORK/shot.png"
[ "$(identify -format '%wx%h' "$WORK/shot.png")" = 152x112 ] || fail "the host window is not 152x112"
mae() { picture_mae "$WORK/shot.png" "$pictures/$1.jpg" 152x112; }  # mae PICTURE: the host window against it
mae1=$(mae Image1) mae2=$(mae Image2)
echo "preview against Image1: normalised MAE $mae1 (against Image2: $mae2)"
awk -v m="$mae1" -v o="$mae2" 'BEGIN { exit !(m < 0.08 && m < o / 2) }' || fail "the preview is not Image1 (MAE $mae1)"

# The host removes its window: the preview ends within a second or so, with 0.
kill "$(cat "$WORK/host.pid")"
rm -f "$WORK/host.pid"
expect_exit "$pid" 2 0 "the preview did not end when its host window went"
echo "saver_preview: all passed"
