// The X11 backend's contract on a real X server (run under a private Xvfb,
// Qt on xcb): what it answers for the saver and the dialog is what the server
// says, and the windows of daemons and previews are reached by their ids.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/display/presenter.h"
#include "platform/display/qt_fallback.h"
#include "platform/x11/shm_presenter.h"
#include "platform/x11/x11_window_system.h"
#include "platform/x11/xcb_handles.h"

namespace orrin::test {
namespace {

class X11WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under tests/platform/with_xvfb.sh with QT_QPA_PLATFORM=xcb";
        ASSERT_TRUE(connection);
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
        host = XcbWindow(connection.get(), xcb_generate_id(connection.get()));
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, host.get(), screen->root, 30, 20, 152, 112, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_flush(connection.get());
    }

    XcbConnection connection = ConnectToDisplay();
    const xcb_screen_t* screen = nullptr;
    XcbWindow host;
    X11WindowSystem windows;
};

TEST_F(X11WindowSystemTest, AnswersWhatTheServerSays) {
    EXPECT_STREQ(windows.Name(), "x11");
    xcb_warp_pointer(connection.get(), XCB_NONE, screen->root, 0, 0, 0, 0, 123, 45);
    xcb_flush(connection.get());
    EXPECT_EQ(windows.PointerNow(), (TPoint{123, 45}));
    EXPECT_EQ(windows.PointerStart(), CursorStart::FromServer);
    EXPECT_EQ(windows.DesktopNow(), Bounds(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    EXPECT_FALSE(windows.KeyboardGoneSince(0));
    EXPECT_FALSE(windows.ActivationFollowsKeyboards());
    EXPECT_FALSE(windows.FullScreenMovesWithWorkspaces());
}

// The direct path is the server's shared memory where it offers it; Qt's
// painting is the widget's own business.
TEST_F(X11WindowSystemTest, TheDirectPathIsSharedMemoryAndTheOtherQtsPainting) {
    QWidget widget;
    widget.resize(64, 48);
    widget.show();
    QCoreApplication::processEvents();
    const auto direct = windows.MakePresenter(&widget, FramePath::Direct);
    const bool serverShm = qEnvironmentVariable("ORRIN_TEST_SERVER_SHM", "1") == "1";
    // Handed out inside the fall-back to Qt's painting, which it may need later.
    const auto* fallback = dynamic_cast<QtFallback*>(direct.get());
    EXPECT_EQ(fallback != nullptr && dynamic_cast<ShmPresenter*>(fallback->Direct()) != nullptr, serverShm);
    EXPECT_EQ(windows.MakePresenter(&widget, FramePath::QtPainting), nullptr);
}

TEST_F(X11WindowSystemTest, AHostWindowIsReachedByItsIdAndNoOtherIs) {
    constexpr XWindowId kNoWindow = 0x7fffff01;
    EXPECT_TRUE(windows.HostWindowExists(host.get()));
    EXPECT_FALSE(windows.HostWindowExists(kNoWindow));
    EXPECT_FALSE(windows.HostWindowExists(0));

    EXPECT_TRUE(windows.ShowHostWindow(host.get()));
    EXPECT_FALSE(windows.ShowHostWindow(kNoWindow));
    TRect rect{1, 2, 3, 4};
    ASSERT_TRUE(windows.HostWindowRect(host.get(), rect));
    EXPECT_EQ(rect, Bounds(30, 20, 152, 112));
    TRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(windows.HostWindowRect(kNoWindow, untouched));
    EXPECT_EQ(untouched, (TRect{1, 2, 3, 4}));

    QWidget child;
    ASSERT_TRUE(windows.EmbedInto(child, host.get()));
    ASSERT_NE(child.windowHandle()->parent(), nullptr);
    EXPECT_EQ(child.windowHandle()->parent()->winId(), host.get());
    QWidget stray;
    EXPECT_FALSE(windows.EmbedInto(stray, kNoWindow));

    const auto watched = windows.WatchHostWindow(host.get());
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->Size(), (TSize{152, 112}));
    EXPECT_FALSE(windows.WatchHostWindow(kNoWindow));
}

}  // namespace
}  // namespace orrin::test
