#!/bin/sh
# Runs a command on a private Xvfb of its own, ended afterwards.
#
#   with_xvfb.sh DEPTH [Xvfb option ...] -- command [argument ...]
#
# DISPLAY names the server for the command. A missing Xvfb is a failure.
set -eu
depth=$1
shift
options=""
while [ "$1" != "--" ]; do
    options="$options $1"
    shift
done
shift
command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
mkfifo "$work/display"
# -noreset: otherwise the server resets when a test's last connection closes,
# and the next test's connection can come while it does and be refused.
# shellcheck disable=SC2086  # the options are words
Xvfb -displayfd 3 -screen 0 "640x480x$depth" -nolisten tcp -noreset $options 3>"$work/display" >"$work/log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
read -r number <"$work/display" || { cat "$work/log" >&2; exit 1; }
DISPLAY=":$number" "$@"
