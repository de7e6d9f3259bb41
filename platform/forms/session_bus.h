#pragma once
// Qt reaches for the desktop's message bus (accessibility, themes). With no
// bus address in the environment the bus library falls back to autolaunching
// one through dbus-launch under X, a daemon that outlives the program until
// the X server ends. A saver started bare (a daemon launched from .xsession)
// must leave nothing behind, so that fallback is switched off before Qt
// starts; a bus the session really has is still used.

namespace orrin {

// Call before the QApplication exists and before any thread starts (it may
// write the environment); once more is harmless.
void KeepFromLaunchingSessionBus();

}  // namespace orrin
