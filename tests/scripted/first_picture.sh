#!/usr/bin/env bash
# The first thing the full-screen saver puts on the screen is its picture: no
# black window, no blank one, before it. A square in the middle of the screen
# (on a white root, so that a black window would be seen coming) is watched
# from the start by the screen probe.
orrin=$1 probe=$2 size=${3:-1024x768}
source "$(dirname "$0")/lib.sh"
start_xvfb "$size" -wr
store_settings 50 0 1  # no leaves over the square
w=${size%x*} h=${size#*x}
read -r ms first before black _ < <("$probe" $((w / 2 - 8)) $((h / 2 - 8)) 16 1000 0 -- "$orrin" /s 2>"$WORK/contents") ||
    fail "the probe saw no picture: $(cat "$WORK/contents")"
cat "$WORK/contents"
((before == 0 && black == 0)) || fail "$before other contents came before the picture (the first one black: $black)"
echo "first_picture $size: the picture came first, after $ms ms"
