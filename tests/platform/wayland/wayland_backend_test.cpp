// The Wayland backend's contract under a real compositor (run by
// wayland_backend.sh under a private headless sway, Qt on Wayland): frames
// of the direct path go into the compositor's shared memory, the pointer is
// the compositor's business, the keyboard can go away, and no id names a
// window here.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>

#include "platform/display/presenter.h"
#include "platform/display/qt_fallback.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/wayland_window_system.h"

namespace orrin::test {
namespace {

class WaylandWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QGuiApplication::platformName().startsWith("wayland")) << "run under wayland_backend.sh";
    }
    WaylandWindowSystem windows;
};

TEST_F(WaylandWindowSystemTest, ThePointerAndTheKeyboardAreTheCompositorsAndNoIdNamesAWindow) {
    EXPECT_STREQ(windows.Name(), "wayland");
    // Where the compositor reports the pointer's travel, positions are that
    // travel from a fixed start; elsewhere its first word is the start.
    const bool travel = windows.PointerNow().has_value();
    EXPECT_EQ(windows.PointerStart(), travel ? CursorStart::FromServer : CursorStart::FromFirstReport);
    EXPECT_EQ(windows.DesktopNow(), std::nullopt);
    EXPECT_FALSE(windows.KeyboardGoneSince(0));
    EXPECT_TRUE(windows.ActivationFollowsKeyboards());
    EXPECT_TRUE(windows.FullScreenMovesWithWorkspaces());

    for (const XWindowId id : {XWindowId{0}, XWindowId{1}, XWindowId{0x400001}}) {
        EXPECT_FALSE(windows.HostWindowExists(id)) << id;
        EXPECT_FALSE(windows.ShowHostWindow(id)) << id;
        TRect rect{1, 2, 3, 4};
        EXPECT_FALSE(windows.HostWindowRect(id, rect)) << id;
        EXPECT_EQ(rect, (TRect{1, 2, 3, 4}));
        QWidget widget;
        EXPECT_FALSE(windows.EmbedInto(widget, id)) << id;
        EXPECT_FALSE(windows.WatchHostWindow(id)) << id;
    }
}

TEST_F(WaylandWindowSystemTest, TheDirectPathIsTheCompositorsSharedMemoryAndTheOtherQtsPainting) {
    QWidget widget;
    widget.resize(64, 48);
    widget.show();
    QElapsedTimer clock;
    clock.start();
    while (!widget.windowHandle()->isExposed() && clock.elapsed() < 20000) QCoreApplication::processEvents();
    const auto direct = windows.MakePresenter(&widget, FramePath::Direct);
    // Handed out inside the fall-back to Qt's painting, which it may need later.
    const auto* fallback = dynamic_cast<QtFallback*>(direct.get());
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(dynamic_cast<WaylandPresenter*>(fallback->Direct()), nullptr);
    EXPECT_EQ(windows.MakePresenter(&widget, FramePath::QtPainting), nullptr);
}

}  // namespace
}  // namespace orrin::test
