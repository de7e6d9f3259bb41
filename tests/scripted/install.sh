#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts every file where the daemons look.
build=$1
source "$(dirname "$0")/lib.sh"
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orrin libexec/xscreensaver/orrin share/xscreensaver/config/orrin.xml \
         share/applications/orrin-settings.desktop share/applications/screensavers/orrin.desktop \
         share/man/man6/orrin.6.gz bin/orrin-idle share/man/man6/orrin-idle.6.gz; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/libexec/xscreensaver/orrin" ] || fail "the saver program link does not lead to the program"
xmllint --noout "$prefix/share/xscreensaver/config/orrin.xml" || fail "the description file is not XML"
grep -q 'arg="-root"' "$prefix/share/xscreensaver/config/orrin.xml" || fail "the description does not run -root"
grep -q 'orrin /c' "$prefix/share/xscreensaver/config/orrin.xml" || fail "the description does not name orrin /c"
grep -q '^Exec=orrin /c$' "$prefix/share/applications/orrin-settings.desktop" || fail "settings entry"
grep -q '^Name=Orrin settings$' "$prefix/share/applications/orrin-settings.desktop" || fail "settings entry name"
echo "install: all passed"
