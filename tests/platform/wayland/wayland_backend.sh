#!/usr/bin/env bash
# The Wayland backend's contract test (wayland_backend_test.cpp) as a client
# of a private headless sway, Qt on Wayland.
#
#   wayland_backend.sh TEST-PROGRAM
source "$(dirname "$0")/../../scripted/wayland_lib.sh"
install_program "$1"
start_sway
EXTRA_ENV=(QT_QPA_PLATFORM=wayland)
as_user "$BIN/$(basename "$1")"
