#!/usr/bin/env bash
# Where the pictures come from, chosen in the settings dialog with the
# keyboard alone, in Japanese and in English: Tab reaches the photo button
# after the design's controls, Space opens the small dialog, the arrows pick
# a folder of one's own, the folder chooser takes a typed path, the arrows
# change the framing and the order, and OK there and OK in the settings
# dialog store it all. With ORRIN_KEEP_SHOTS=DIR the dialogs' pictures are kept there.
orrin=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
reg="$XDG_CONFIG_HOME/veltrane/system.reg"
photos="$WORK/My photos/spring"
mkdir -p "$photos/2024" "$WORK/nothing here"
: >"$photos/2024/IMG_0001.jpg"  # named as a photograph: the dialog does not decode

keys() { xdotool key --delay 60 "$@"; }
value() { sed -n "s/^\"$1\"=\(.*\)$/\1/p" "$reg"; }
# take WINDOW-NAME: the id of the shown window of that name, given the keyboard.
# X delivers the focus before the keys that follow it, so the keys reach it.
take() {
    local id; id=$(wait_for_window "^$1\$")
    xdotool windowfocus --sync "$id"
    echo "$id"
}
shot() { import -window root "$WORK/$1.png"; }  # both dialogs, the small one over the other

# pass LOCALE TITLE CHOOSER: the whole way from a first run to the stored choice.
pass() {
    local locale=$1 title=$2 chooser=$3
    rm -rf "$XDG_CONFIG_HOME"
    LC_ALL=$locale "$orrin" /c & pid=$!
    local form; form=$(take Form2)
    wait_until "$locale: the first run's defaults stored" test -s "$reg"
    keys Tab Tab Tab Tab Tab Tab Tab space  # OK, TrackBar1, Can, RG1, TrackBar2, RG2, RG3, the photo button
    local small; small=$(take "$title")
    # A folder; its field, the chooser's button; framing: fit; order: by name;
    # back to the chooser's button, and into the chooser.
    keys Right Tab Tab Tab Right Tab Right shift+Tab shift+Tab space
    take "$chooser" >/dev/null
    xdotool type --delay 20 "$photos"
    keys Return
    # The chooser has gone and the small dialog has the keyboard again.
    wait_until "$locale: the chooser closed" bash -c "! xdotool search --onlyvisible --name '^$chooser\$' >/dev/null"
    xdotool windowfocus --sync "$small"
    shot "pictures-$locale"
    keys Return  # OK, the small dialog's default button
    wait_until "$locale: the small dialog closed" bash -c "! xdotool search --onlyvisible --name '^$title\$' >/dev/null"
    xdotool windowfocus --sync "$form"
    keys Tab space  # from the photo button to OK
    expect_exit "$pid" 10 0 "$locale: OK did not end the program with 0"
    local got want
    got="$(value PhotoFolder) $(value PhotoFraming) $(value PhotoOrder) $(value Speed) $(value Count3)"
    want="\"$photos\" dword:00000001 dword:00000001 dword:00000032 dword:00000001"
    [ "$got" = "$want" ] || fail "$locale: stored: $got"
}
pass C.UTF-8 '写真の設定' '写真のフォルダを選択'
pass en_US.UTF-8 'Photos' 'Choose a photo folder'
diff=$(compare -metric AE "$WORK/pictures-en_US.UTF-8.png" "$WORK/pictures-C.UTF-8.png" null: 2>&1 || true)
[ "${diff%% *}" -gt 500 ] || fail "the English small dialog looks like the Japanese one ($diff pixels differ)"

# A folder typed and then left with Escape, and Cancel in the settings
# dialog: nothing is stored.
before=$(cat "$reg")
LC_ALL=C.UTF-8 "$orrin" /c & pid=$!
form=$(take Form2)
keys Tab Tab Tab Tab Tab Tab Tab space
small=$(take '写真の設定')
keys Tab ctrl+a
xdotool type --delay 20 "$WORK/nothing here"
keys Escape
wait_until "the small dialog closed" bash -c "! xdotool search --onlyvisible --name '^写真の設定\$' >/dev/null"
xdotool windowfocus --sync "$form"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space  # back to Cancel
expect_exit "$pid" 10 0 "Cancel did not end the program with 0"
[ "$(cat "$reg")" = "$before" ] || fail "Cancel changed the store"
[ -z "${ORRIN_KEEP_SHOTS:-}" ] || cp "$WORK"/pictures-*.png "$ORRIN_KEEP_SHOTS"/
echo "dialog_pictures: all passed"
