/*
 * Runs ChooseQtPlatform over a table of three environment values and a flag for living in an X
 * window, and compares the Qt platform string it returns.
 */
#include "platform/core/window_system.h"

#include <gtest/gtest.h>

namespace orrin {
namespace {

TEST(ChooseQtPlatform, NativeWaylandUnlessTheRunLivesInAnXWindowOrTheUserChose) {
    const struct {
        const char* qt;
        const char* wayland;
        const char* x;
        bool inXWindow;
        // Qt tries a list such as "wayland;xcb" from left to right, so xcb is the fallback when
        // Wayland can't be opened.
        const char* choice;
    } cases[] = {
        {nullptr, "wayland-0", ":0", false, "wayland;xcb"},
        {nullptr, "wayland-0", nullptr, false, "wayland"},
        {nullptr, nullptr, ":0", false, ""},
        {nullptr, "wayland-0", ":0", true, "xcb"},
        // A preview with no X server: Wayland, where the window id names nothing.
        {nullptr, "wayland-0", nullptr, true, "wayland"},
        {nullptr, "", ":0", false, ""},
        {"xcb", "wayland-0", ":0", false, ""},
        {"offscreen", "wayland-0", ":0", true, ""},
        {"", "wayland-0", "", false, "wayland"},
        {nullptr, nullptr, nullptr, false, ""},
    };
    // A null value prints as "-", which keeps it apart from an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseQtPlatform(c.qt, c.wayland, c.x, c.inXWindow), c.choice)
            << (c.qt ? c.qt : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.x ? c.x : "-") << " " << c.inXWindow;
}

}  // namespace
}  // namespace orrin
