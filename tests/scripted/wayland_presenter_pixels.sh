#!/usr/bin/env bash
# The saver's frames through its default window presenter on a Wayland
# compositor (shared-memory buffers on its own surface), read from the
# screen pixel for pixel: see presenter_pixels_test.cpp.
#
#   wayland_presenter_pixels.sh TEST-PROGRAM
source "$(dirname "$0")/wayland_lib.sh"
install_program "$1"
start_sway
EXTRA_ENV=(QT_QPA_PLATFORM=wayland)
as_user "$BIN/$(basename "$1")"
