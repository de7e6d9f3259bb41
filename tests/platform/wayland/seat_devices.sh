#!/usr/bin/env bash
# The seat's devices (seat_devices_test.cpp) as a client of a private headless
# sway whose seat has no devices until the test plugs them in.
#
#   seat_devices.sh TEST-PROGRAM orrin-test-pointer
source "$(dirname "$0")/../../scripted/wayland_lib.sh"
install_program "$1"
install_program "$2"
start_sway
EXTRA_ENV=(ORRIN_TEST_POINTER="$BIN/$(basename "$2")")
as_user "$BIN/$(basename "$1")"
