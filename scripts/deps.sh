#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orrin need,
# and only when one of them is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins
  qt6-tools-dev qt6-l10n-tools  # lrelease (and lupdate) for the translations
  libjpeg62-turbo-dev libxcb1-dev libxcb-shm0-dev
  libxcb-randr0-dev  # when the X server last changed its screens: its own pointer moves are no user's
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick libxml2-utils
  dpkg-dev file mandoc man-db lintian
  appstream  # appstreamcli: the package's AppStream metainfo, as software centres read it
  util-linux  # flock: a test holds the settings file's lock as another program would
  xsecurelock  # a host that logs every window-manager request its saver sends
  dbus-x11  # dbus-launch: what a bare Qt program would autolaunch, so the test can see it
  sway grim wtype xwayland qt6-wayland libwayland-bin libwayland-dev wayland-protocols
  # orrin-idle: the X server's idle counter, the session bus, KDE's idle protocol;
  # its tests check the autostart entry
  libxcb-sync-dev libsystemd-dev desktop-file-utils
  # The other compositors of Linux desktops, each headless, and what the tests
  # drive them with: message buses of their own, D-Bus calls, KWin's fake input.
  weston mutter gnome-shell kwin-wayland wayland-utils plasma-wayland-protocols
  dbus-daemon dbus-bin dbus-user-session libglib2.0-bin python3-dbus
  # The user's photographs: a decoder for each format (JPEG above), and
  # exiftool, with which the tests turn photographs as cameras do.
  libpng-dev libwebp-dev libgif-dev libtiff-dev libheif-dev libimage-exiftool-perl
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Real photographs for the photo tests: Debian's wallpaper packages, fetched
# (never installed) into a cache outside the checkout and unpacked there.
# The tests find them at $ORRIN_TEST_PHOTOS or this default.
photos="${ORRIN_TEST_PHOTOS:-${XDG_CACHE_HOME:-$HOME/.cache}/orrin/photos}"
if [ ! -e "$photos/unpacked" ]; then
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  mkdir -p "$photos/download"
  cd "$photos/download"
  wallpapers=(plasma-workspace-wallpapers gnome-backgrounds)
  if ! apt-get download "${wallpapers[@]}"; then
    $sudo apt-get update
    apt-get download "${wallpapers[@]}"
  fi
  for deb in ./*.deb; do dpkg-deb -x "$deb" "$photos"; done
  cd "$photos"
  rm -rf "$photos/download"
  touch "$photos/unpacked"
fi
