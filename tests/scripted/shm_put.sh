#!/usr/bin/env bash
# The MIT-SHM presenter waits for the X server before it rewrites its shared image.
tool=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 320x240
"$tool" "$XVFB_PID"
