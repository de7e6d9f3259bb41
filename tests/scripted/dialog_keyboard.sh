#!/usr/bin/env bash
# The settings dialog used with the keyboard alone, as a new user would: the
# first run shows the defaults, Tab, arrows and Space change them, OK stores
# them; Cancel stores nothing.
orrin=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
reg="$XDG_CONFIG_HOME/veltrane/system.reg"

# open_dialog: starts the settings mode and gives its window the keyboard.
open_dialog() {
    "$orrin" /c & pid=$!
    win=$(wait_for_window '^Form2$')
    xdotool search --sync --onlyvisible --name '^Form2$' >/dev/null
    xdotool windowfocus --sync "$win"
    sleep 0.5  # the first focus goes to OK once the window is active
}
keys() { xdotool key --delay 60 "$@"; }
value() { sed -n "s/^\"$1\"=dword:\(.*\)$/\1/p" "$reg"; }

open_dialog
read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
[ "$x $y $w $h" = "236 133 507 333" ] || fail "dialog at $x,$y size ${w}x$h"
[ "$(value Speed)" = 00000032 ] || fail "first run did not store the defaults"

# From OK: the first slider five steps up, the large leaves to "few", the
# second slider ten steps down, the medium leaves off, the small ones to
# "many", then OK.
keys Tab Right Right Right Right Right
keys Tab Tab Left
keys Tab Left Left Left Left Left Left Left Left Left Left
keys Tab Left Left
keys Tab Right
keys Tab space
expect_exit "$pid" 5 0 "OK did not end the program with 0"
want='Speed=00000037 Speed2=00000028 Picture=00000001 Count=00000000 Picture2=00000000 Count2=00000001 Picture3=00000001 Count3=00000002'
got=""
for name in Speed Speed2 Picture Count Picture2 Count2 Picture3 Count3; do got+="${got:+ }$name=$(value $name)"; done
[ "$got" = "$want" ] || fail "stored: $got"

# Changes, then Cancel with Space: the store keeps what OK stored.
before=$(cat "$reg")
open_dialog
keys Tab End Tab space
expect_exit "$pid" 5 0 "Cancel did not end the program with 0"
[ "$(cat "$reg")" = "$before" ] || fail "Cancel changed the store"
echo "dialog_keyboard: all passed"
