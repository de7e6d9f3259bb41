#!/usr/bin/env bash
# `cpack -G DEB` in the build folder makes orrin_<version>_amd64.deb with every
# file where the daemons look, dependencies found from the program's
# libraries, Qt's Wayland plugin recommended, a manual page that reads
# cleanly, and nothing that Debian's package checker calls an error or a
# warning, nor at the pedantic level; its program stripped, its debug
# information in the orrin-dbgsym package; an icon, a licence; unpacked, its
# program shows the saver.
build=$1 pictures=$2 cpack=${3:-cpack}
source "$(dirname "$0")/lib.sh"
command -v lintian >/dev/null || fail "lintian is missing"
(cd "$build" && "$cpack" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$WORK/pkg/orrin_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/pkg")"

dpkg-deb -c "$deb" | awk '{ print $6 $7 $8 }' >"$WORK/contents"
for f in ./usr/bin/orrin './usr/libexec/xscreensaver/orrin->../../bin/orrin' ./usr/share/xscreensaver/config/orrin.xml \
         ./usr/share/applications/orrin-settings.desktop ./usr/share/applications/screensavers/orrin.desktop \
         ./usr/share/man/man6/orrin.6.gz ./usr/share/doc/orrin/copyright ./usr/share/doc/orrin/changelog.gz \
         ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/orrin.png \
         ./usr/bin/orrin-idle ./usr/share/man/man6/orrin-idle.6.gz ./usr/share/metainfo/org.orrin.orrin.metainfo.xml; do
    grep -qxF "$f" "$WORK/contents" || fail "the package lacks $f: $(cat "$WORK/contents")"
done
grep -v '^./usr/' "$WORK/contents" | grep -v '^\./$' && fail "files outside /usr"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
    [[ ", $depends" == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "fonts-ipafont-gothic, qt6-wayland" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Debian's checks: policy, hardening, stripping, compression, copyright,
# changelog, desktop entries. Some hardening tags (no bind-now) are only
# notes, so those count too.
lintian --fail-on error,warning,pedantic --pedantic --display-info "$deb" >"$WORK/lintian.txt" 2>&1 ||
    { cat "$WORK/lintian.txt"; fail "lintian"; }
if grep -E '^([EWP]: |I: [^ ]+ hardening-)' "$WORK/lintian.txt"; then fail "lintian reports errors, warnings, pedantic tags or hardening faults"; fi

root="$WORK/root"
dpkg -x "$deb" "$root"
# Stripped to what runs: no debug sections, no compiler notes.
sections=$(readelf -SW "$root/usr/bin/orrin")
if grep -E ' \.(comment|debug_[a-z]+) ' <<<"$sections"; then fail "the packaged program keeps sections it does not need"; fi
echo "packaged program: $(stat -c %s "$root/usr/bin/orrin") bytes"
# The debug information in a package of its own, found by the program's build id.
dbgsym="$WORK/pkg/orrin-dbgsym_${version}_amd64.ddeb"
[ -f "$dbgsym" ] || fail "no $(basename "$dbgsym"): $(ls "$WORK/pkg")"
build_id=$(readelf -n "$root/usr/bin/orrin" | sed -n 's/^ *Build ID: //p')
[ -n "$build_id" ] || fail "the program has no build id"
# Listed whole first: grep -q stops reading at its match, and the listing
# cut short would fail the pipe.
dbgsym_contents=$(dpkg-deb -c "$dbgsym")
grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" <<<"$dbgsym_contents" ||
    fail "orrin-dbgsym lacks the debug file of build id $build_id: $dbgsym_contents"

# The licence, in the machine-readable form, and the entries' icon and keywords.
copyright="$root/usr/share/doc/orrin/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" || fail "copyright: not machine-readable"
grep -qx 'License: Expat' "$copyright" || fail "copyright: no MIT (Expat) licence"
for entry in "$root/usr/share/applications/orrin-settings.desktop" "$root/usr/share/applications/screensavers/orrin.desktop"; do
    grep -qx 'Icon=orrin' "$entry" || fail "$(basename "$entry"): no Icon=orrin"
    grep -q '^Keywords=.' "$entry" || fail "$(basename "$entry"): no Keywords"
done
for icon in "$root"/usr/share/icons/hicolor/*/apps/orrin.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(identify -format '%wx%h %[channels]' "$icon")" = "$size srgba" ] || fail "$icon: $(identify -format '%wx%h %[channels]' "$icon")"
done
# Software centres' listing: valid to the pedantic level (the screenshots'
# addresses are not fetched), launched through an entry the package has.
command -v appstreamcli >/dev/null || fail "appstreamcli is missing"
metainfo="$root/usr/share/metainfo/org.orrin.orrin.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$WORK/appstream.txt" 2>&1 || { cat "$WORK/appstream.txt"; fail "appstreamcli validate"; }
if grep -E '^[EWIP]: ' "$WORK/appstream.txt"; then fail "appstreamcli reports errors, warnings, infos or pedantic notes"; fi
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the metainfo launches ${launchable:-nothing}, which the package lacks"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"
zcat "$root/usr/share/man/man6/orrin.6.gz" | mandoc -T lint -W warning || fail "the manual page has faults"
zcat "$root/usr/share/man/man6/orrin-idle.6.gz" | mandoc -T lint -W warning || fail "orrin-idle's manual page has faults"
# The changelog's latest entry is this version.
latest=$(zcat "$root/usr/share/doc/orrin/changelog.gz" | sed -n '1s/^orrin (\(.*\)) .*/\1/p')
[ "$latest" = "$version" ] || fail "the changelog's latest entry is ${latest:-unreadable}, the package $version"
MANWIDTH=80 man -l "$root/usr/share/man/man6/orrin.6.gz" 2>"$WORK/man.err" >"$WORK/man.txt" || fail "man cannot read the page"
[ ! -s "$WORK/man.err" ] || fail "man: $(cat "$WORK/man.err")"
grep -q XSCREENSAVER_WINDOW "$WORK/man.txt" || fail "the manual page does not tell how daemons start it"
grep -q -- '--help' "$WORK/man.txt" || fail "the manual page does not tell of --help"
# Usage and version without any display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orrin" --version)" = "orrin $version" ] || fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orrin" -h | grep -q '^Usage: orrin' || fail "-h"

# The unpacked program, started through the daemons' link, shows the saver: Image1 on the whole screen.
size=640x480
start_xvfb "$size"
hive="$XDG_CONFIG_HOME/veltrane/system.reg"
mkdir -p "$(dirname "$hive")"
"$root/usr/libexec/xscreensaver/orrin" -root --large none --medium none --small none & pid=$!
wait_for_window Veltrane >/dev/null
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the unpacked saver ended by itself"
import -window root "$WORK/shot.png"
mae=$(picture_mae "$WORK/shot.png" "$pictures/Image1.jpg" "$size")
echo "unpacked saver against Image1: normalised MAE $mae"
awk -v m="$mae" 'BEGIN { exit !(m < 0.06) }' || fail "the unpacked saver does not show Image1 (MAE $mae)"
kill -TERM "$pid"
expect_exit "$pid" 5 0 "the unpacked saver on SIGTERM"
echo "package: all passed"
