#!/usr/bin/env bash
# The saver's frames through its default window presenter (MIT-SHM), read
# back from a private X server pixel for pixel: see presenter_pixels_test.cpp.
test_program=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
QT_QPA_PLATFORM=xcb "$test_program"
