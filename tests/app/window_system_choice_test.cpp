#include "app/window_system_choice.h"

#include <gtest/gtest.h>

namespace orrin {
namespace {

// The whole choice, from what the run is told to the backend it gets: the
// Qt platforms tried (a user's own always wins; a run in an X window, or one
// naming its X display, needs X; else Wayland natively, X behind it), and
// then the backend of the platform Qt could start.
TEST(WindowSystemChoice, FromTheCommandLineTheEnvironmentAndWhatStartedToTheBackend) {
    const struct {
        std::vector<std::string> args;
        const char* saverWindow;
        Surroundings env;  // QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY
        bool reachable;
        const char* qtPlatform;
        const char* started;  // the platform Qt started
        const char* backend;
    } cases[] = {
        {{"/s"}, nullptr, {nullptr, "wayland-0", ":0"}, true, "wayland;xcb", "wayland", "wayland"},
        // Qt's Wayland plugin missing: X behind it.
        {{"/s"}, nullptr, {nullptr, "wayland-0", ":0"}, true, "wayland;xcb", "xcb", "x11"},
        {{"/c"}, nullptr, {nullptr, "wayland-0", nullptr}, true, "wayland", "wayland-egl", "wayland"},
        {{"/s"}, nullptr, {nullptr, nullptr, ":0"}, true, "", "xcb", "x11"},
        {{"/s"}, nullptr, {nullptr, "", ":0"}, true, "", "xcb", "x11"},
        {{"/p", "1234"}, nullptr, {nullptr, "wayland-0", ":0"}, true, "xcb", "xcb", "x11"},
        {{"-window-id", "0x400001"}, nullptr, {nullptr, "wayland-0", ":0"}, true, "xcb", "xcb", "x11"},
        {{"-root"}, "0x2a00007", {nullptr, "wayland-0", ":0"}, true, "xcb", "xcb", "x11"},
        {{"-display", ":1", "/c"}, nullptr, {nullptr, "wayland-0", ":0"}, true, "xcb", "xcb", "x11"},
        // The dialog does not live in a daemon's window, whatever the environment says.
        {{"/c"}, "0x2a00007", {nullptr, "wayland-0", ":0"}, true, "wayland;xcb", "wayland", "wayland"},
        // A preview with no X server: Wayland, where the window id names nothing.
        {{"/p", "1234"}, nullptr, {nullptr, "wayland-0", nullptr}, true, "wayland", "wayland", "wayland"},
        {{"/s"}, nullptr, {"xcb", "wayland-0", ":0"}, true, "", "xcb", "x11"},
        {{"/p", "1234"}, nullptr, {"offscreen", "wayland-0", ":0"}, true, "", "offscreen", "qt"},
        {{"/s"}, nullptr, {"", "wayland-0", ""}, true, "wayland", "wayland", "wayland"},
        {{"/s"}, nullptr, {nullptr, nullptr, nullptr}, false, "", "", "qt"},
        {{"-display", ":1"}, nullptr, {nullptr, nullptr, nullptr}, true, "", "xcb", "x11"},
        {{"/s"}, nullptr, {"eglfs", nullptr, nullptr}, true, "", "eglfs", "qt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.args[0] << " qt=" << (c.env.qtPlatform ? c.env.qtPlatform : "-")
                                          << " wayland=" << (c.env.waylandDisplay ? c.env.waylandDisplay : "-")
                                          << " x=" << (c.env.display ? c.env.display : "-") << " started=" << c.started);
        const WindowSystemRequest request = RequestWindowSystem(ReadCommandLine(c.args, c.saverWindow), c.env);
        EXPECT_EQ(request.reachable, c.reachable);
        EXPECT_EQ(request.qtPlatform, c.qtPlatform);
        const BackendEntry& entry = BackendFor(c.started);
        EXPECT_STREQ(entry.name, c.backend);
        EXPECT_STREQ(entry.create()->Name(), c.backend);
    }
}

}  // namespace
}  // namespace orrin
