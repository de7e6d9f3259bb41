#pragma once
// Which of Qt's window-system platforms a run uses, chosen before Qt starts.
//
// A user's own QT_QPA_PLATFORM always wins. A run that lives inside an X
// window (the preview, a screen-saver daemon's window) needs X. Otherwise a
// Wayland compositor is used natively, with X as the fallback where Qt's
// Wayland plugin is missing: the compositor then shows the frames that the
// saver puts in shared memory without an X server in between, the pointer's
// place comes from the compositor, and no Xwayland has to be woken.

#include <string>

namespace orrin {

// The value for QT_QPA_PLATFORM; empty to leave Qt's own choice.
[[nodiscard]] std::string ChooseQtPlatform(const char* qtPlatform, const char* waylandDisplay, const char* display,
                                           bool livesInXWindow);
// Applies the choice for this process from its environment.
void ChooseWindowSystem(bool livesInXWindow);

}  // namespace orrin
