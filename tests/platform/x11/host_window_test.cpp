// HostWindowWatcher on a real X server (run under a private Xvfb): a foreign
// window's size changes and its end reach the callbacks; a move is no
// resize; a window that does not exist is not watched.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "platform/x11/host_window.h"
#include "platform/x11/xcb_handles.h"

namespace orrin::test {
namespace {

// Runs the event loop until `done` or `milliseconds` have passed.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection) << "no X server: run under tests/platform/with_xvfb.sh";
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
        window = XcbWindow(connection.get(), xcb_generate_id(connection.get()));
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window.get(), screen->root, 10, 10, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection.get(), window.get());
        xcb_flush(connection.get());
    }

    // Everything asked so far has been done by the server.
    void Sync() { (void)Owned(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr)); }

    void Configure(uint16_t mask, std::vector<uint32_t> values) {
        xcb_configure_window(connection.get(), window.get(), mask, values.data());
        xcb_flush(connection.get());
    }

    XcbConnection connection = ConnectToDisplay();
    XcbWindow window;
};

TEST_F(HostWindowTest, ReportsResizesButNotMovesAndThenTheWindowsEnd) {
    auto watcher = HostWindowWatcher::Create(window.get());
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->Window(), window.get());
    EXPECT_EQ(watcher->Size(), (TSize{100, 80}));
    std::vector<TSize> resizes;
    bool gone = false;
    watcher->OnResized = [&](TSize size) { resizes.push_back(size); };
    watcher->OnGone = [&] { gone = true; };

    Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {120, 90});
    ASSERT_TRUE(WaitFor([&] { return !resizes.empty(); }));
    EXPECT_EQ(resizes, (std::vector<TSize>{{120, 90}}));
    EXPECT_EQ(watcher->Size(), (TSize{120, 90}));

    Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {40, 30});
    WaitFor([] { return false; }, 300);  // the move on its own, not with the end
    window.Reset();  // destroyed
    xcb_flush(connection.get());
    ASSERT_TRUE(WaitFor([&] { return gone; }));
    EXPECT_EQ(resizes.size(), 1u) << "a move changes no size";
}

TEST_F(HostWindowTest, NoWatcherForAWindowThatDoesNotExist) {
    const XWindowId missing = window.get();
    window.Reset();
    Sync();
    for (XWindowId id : {XWindowId{0}, missing}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(HostWindowWatcher::Create(id));
    }
}

}  // namespace
}  // namespace orrin::test
