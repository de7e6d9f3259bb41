/*
 * Picks a value for QT_QPA_PLATFORM, which Qt reads when its application object is made, so the
 * choice must come earlier. An empty choice leaves the variable alone.
 */
#include "platform/core/window_system.h"

#include <cstdlib>

namespace orrin {
namespace {
// A variable that is set but empty counts as unset.
bool Set(const char* v) { return v != nullptr && *v != '\0'; }
}  // namespace

std::string ChooseQtPlatform(const char* qtPlatform, const char* waylandDisplay, const char* display,
                             bool livesInXWindow) {
    if (Set(qtPlatform)) return "";
    if (livesInXWindow && Set(display)) return "xcb";
    // Qt tries the names in order, so xcb is the fallback.
    if (Set(waylandDisplay)) return Set(display) ? "wayland;xcb" : "wayland";
    return "";
}

void ChooseWindowSystem(bool livesInXWindow) {
    const std::string choice = ChooseQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                                                std::getenv("DISPLAY"), livesInXWindow);
    if (!choice.empty()) setenv("QT_QPA_PLATFORM", choice.c_str(), 1);
}

}  // namespace orrin
