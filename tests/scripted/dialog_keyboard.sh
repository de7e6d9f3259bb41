#!/usr/bin/env bash
# The settings dialog used with the keyboard alone, as a new user would: the
# first run shows the defaults, Tab, arrows and Space change them, OK stores
# them; Cancel stores nothing. The same holds in English, under an English
# locale, where the captions are English and inside the window.
orrin=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
reg="$XDG_CONFIG_HOME/veltrane/system.reg"

# open_dialog: starts the settings mode and gives its window the keyboard.
open_dialog() {  # open_dialog [LOCALE]
    LC_ALL=${1:-C.UTF-8} "$orrin" /c & pid=$!
    win=$(wait_for_window '^Form2$')
    xdotool search --sync --onlyvisible --name '^Form2$' >/dev/null
    xdotool windowfocus --sync "$win"
    sleep 0.5  # the first focus goes to OK once the window is active
}
keys() { xdotool key --delay 60 "$@"; }
value() { sed -n "s/^\"$1\"=dword:\(.*\)$/\1/p" "$reg"; }

# keyboard_pass LOCALE: the first run from OK with the keyboard alone: the
# first slider five steps up, the large leaves to "few", the second slider
# ten steps down, the medium leaves off, the small ones to "many", then OK.
# The dialog as it was first shown is left in $WORK/dialog-LOCALE.png.
keyboard_pass() {
    rm -rf "$XDG_CONFIG_HOME"
    open_dialog "$1"
    read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
    [ "$x $y $w $h" = "236 133 507 333" ] || fail "$1: dialog at $x,$y size ${w}x$h"
    [ "$(value Speed)" = 00000032 ] || fail "$1: first run did not store the defaults"
    import -window "$win" "$WORK/dialog-$1.png"
    keys Tab Right Right Right Right Right
    keys Tab Tab Left
    keys Tab Left Left Left Left Left Left Left Left Left Left
    keys Tab Left Left
    keys Tab Right
    keys Tab Tab space  # past the photo button to OK
    expect_exit "$pid" 5 0 "$1: OK did not end the program with 0"
    local want='Speed=00000037 Speed2=00000028 Picture=00000001 Count=00000000 Picture2=00000000 Count2=00000001 Picture3=00000001 Count3=00000002'
    local got=""
    for name in Speed Speed2 Picture Count Picture2 Count2 Picture3 Count3; do got+="${got:+ }$name=$(value $name)"; done
    [ "$got" = "$want" ] || fail "$1: stored: $got"
}
# ink LOCALE GEOMETRY: how many pixels of that part of the shown dialog are darker than its face.
ink() {
    convert "$WORK/dialog-$1.png" -crop "$2" +repage -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
keyboard_pass en_US.UTF-8
keyboard_pass C.UTF-8
# The English captions are drawn, in other shapes than the Japanese, and the
# longest label ends before the first slider's minimum label (x 188).
for row in 28 80; do
    [ "$(ink en_US.UTF-8 "150x14+28+$((row - 1))")" -gt 40 ] || fail "no English caption drawn at y $row"
    [ "$(ink en_US.UTF-8 "8x14+178+$((row - 1))")" = 0 ] || fail "the English caption at y $row runs into the slider's label"
done
diff=$(compare -metric AE "$WORK/dialog-en_US.UTF-8.png" "$WORK/dialog-C.UTF-8.png" null: 2>&1 || true)
[ "${diff%% *}" -gt 500 ] || fail "the English dialog looks like the Japanese one ($diff pixels differ)"
[ -z "${ORRIN_KEEP_SHOTS:-}" ] || cp "$WORK"/dialog-*.png "$ORRIN_KEEP_SHOTS"/

# Changes, then Cancel with Space: the store keeps what OK stored.
before=$(cat "$reg")
open_dialog
keys Tab End Tab space
expect_exit "$pid" 5 0 "Cancel did not end the program with 0"
[ "$(cat "$reg")" = "$before" ] || fail "Cancel changed the store"
echo "dialog_keyboard: all passed"
