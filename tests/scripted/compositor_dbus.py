"""What the scripted tests ask of GNOME's and KDE's compositors over their
session bus (DBUS_SESSION_BUS_ADDRESS):

  compositor_dbus.py remote-desktop       keyboard and pointer through mutter's
                                          remote desktop, one command a line:
                                          "key [KEYSYM]" (a key pressed and
                                          released, "a" by default) or
                                          "by DX DY"; answers "ok" to each
  compositor_dbus.py kwin-screenshot FILE KWin's screen as a PNG

Exits 1 with a message when the compositor refuses.
"""
import os
import subprocess
import sys

import dbus

KEYSYMS = {"a": 0x61, "Return": 0xFF0D, "Shift_L": 0xFFE1}


def remote_desktop(bus):
    desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                             "org.gnome.Mutter.RemoteDesktop")
    path = desktop.CreateSession()
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()
    # The session's first event of each kind only plugs its device in: one
    # that no window can take for the user's, before any test client runs.
    session.NotifyPointerMotionRelative(dbus.Double(0), dbus.Double(0))
    session.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS["Shift_L"]), True)
    session.NotifyKeyboardKeysym(dbus.UInt32(KEYSYMS["Shift_L"]), False)
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "key":
            keysym = dbus.UInt32(KEYSYMS[words[1] if len(words) > 1 else "a"])
            session.NotifyKeyboardKeysym(keysym, True)
            session.NotifyKeyboardKeysym(keysym, False)
        elif len(words) == 3 and words[0] == "by":
            session.NotifyPointerMotionRelative(dbus.Double(float(words[1])), dbus.Double(float(words[2])))
        else:
            sys.exit(f"compositor_dbus.py: unknown command {line.strip()}")
        # A round trip: the events before it have reached the compositor.
        bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetId(
            dbus_interface="org.freedesktop.DBus")
        print("ok", flush=True)
    session.Stop()


def kwin_screenshot(bus, file):
    shooter = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
    reader, writer = os.pipe()
    result = shooter.CaptureActiveScreen(dbus.Dictionary({}, signature="sv"), dbus.types.UnixFd(writer))
    os.close(writer)
    data = bytearray()
    while chunk := os.read(reader, 1 << 20):
        data += chunk
    width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
    if len(data) < stride * height:
        sys.exit(f"compositor_dbus.py: KWin sent {len(data)} bytes of a {width}x{height} picture")
    # 32 bits a pixel in the machine's order: blue, green, red, alpha.
    rows = b"".join(bytes(data[y * stride:y * stride + width * 4]) for y in range(height))
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-", "-alpha", "off", file],
                   input=rows, check=True)


def main():
    bus = dbus.SessionBus()
    try:
        if sys.argv[1:2] == ["remote-desktop"]:
            remote_desktop(bus)
        elif sys.argv[1:2] == ["kwin-screenshot"] and len(sys.argv) == 3:
            kwin_screenshot(bus, sys.argv[2])
        else:
            sys.exit(__doc__)
    except dbus.DBusException as error:
        sys.exit(f"compositor_dbus.py: {error}")


if __name__ == "__main__":
    main()
