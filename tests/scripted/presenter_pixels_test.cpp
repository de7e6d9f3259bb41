// Run by presenter_pixels.sh on a private X server with MIT-SHM, and by
// wayland_presenter_pixels.sh under a Wayland compositor. The saver with all
// leaf layers on, through the window presenter it chooses there: after each
// of many frames that change only in part, what the X server holds in the
// window, read back from it, or what the compositor shows, read from the
// screen, is the frame exactly.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/display/qt_fallback.h"
#include "platform/x11/shm_presenter.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/qt_wayland.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/x11/x11_window_system.h"
#include "platform/wayland/wayland_handles.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {
namespace {

// Hands each frame on to the window's own presenter and keeps a copy of it.
class KeepingPresenter final : public Presenter {
public:
    explicit KeepingPresenter(Presenter& window) : window_(window) {}

    bool ReadyForFrame() override { return window_.ReadyForFrame(); }
    void Present(const Frame& shown, std::span<const TRect> changed) override {
        frame.width = shown.width;
        frame.height = shown.height;
        frame.pixels.resize(static_cast<size_t>(shown.width) * shown.height);
        for (int32_t y = 0; y < shown.height; ++y) {
            const auto* row = reinterpret_cast<const Rgb565*>(shown.Row(y));
            std::copy(row, row + shown.width, frame.pixels.begin() + static_cast<ptrdiff_t>(y) * shown.width);
        }
        changedArea = 0;
        for (const TRect& r : changed) changedArea += int64_t{r.Width()} * r.Height();
        window_.Present(shown, changed);
    }

    PresentedFrame frame;
    int64_t changedArea = 0;

private:
    Presenter& window_;
};

// The saver window whose frames go through its own presenter, copied on the way.
class ScreenTForm1 : public TForm1 {
public:
    ScreenTForm1() { Display().RedirectFrames(&presenter); }
    ~ScreenTForm1() override { Display().RedirectFrames(nullptr); }
    // The display server's own presenter holds a frame (not Qt's painting).
    bool DirectHasFrame() {
        Presenter* p = Direct();
        if (auto* shm = dynamic_cast<ShmPresenter*>(p)) return shm->HasFrame();
        if (auto* wayland = dynamic_cast<WaylandPresenter*>(p)) return wayland->HasFrame();
        return false;
    }
    bool PresentsDirectly() {
        Presenter* p = Direct();
        return dynamic_cast<ShmPresenter*>(p) != nullptr || dynamic_cast<WaylandPresenter*>(p) != nullptr;
    }
    // The display server's own presenter inside its fall-back to Qt, while it works.
    Presenter* Direct() {
        auto* fallback = dynamic_cast<QtFallback*>(&Display().WindowPresenter());
        return fallback != nullptr ? fallback->Direct() : nullptr;
    }
    KeepingPresenter presenter{Display().WindowPresenter()};
};

xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The colour the screen shows for a 16-bit pixel: each channel's bits repeated downwards.
uint32_t OnScreen(Rgb565 p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// "" when every pixel of `pixel(x, y)` is that of `frame`; else what differs.
template <typename PixelAt>
std::string Against(const PresentedFrame& frame, PixelAt pixel) {
    int64_t wrong = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint32_t got = pixel(x, y) & 0xFFFFFF;
            const uint32_t want = OnScreen(frame.At(x, y));
            if (got == want) continue;
            if (wrong++ == 0) first << " the first at (" << x << ", " << y << "): " << std::hex << got << " for " << want;
        }
    }
    if (wrong == 0) return "";
    std::ostringstream out;
    out << wrong << " pixels differ," << first.str();
    return out.str();
}

// "" when the window's contents on the server are `frame`; else what differs.
std::string WindowAgainst(xcb_window_t window, const PresentedFrame& frame) {
    xcb_connection_t* c = Connection();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(frame.width),
                      static_cast<uint16_t>(frame.height), ~0u),
        nullptr);
    if (reply == nullptr) return "the window cannot be read back";
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> owner(reply, &std::free);
    const int length = xcb_get_image_data_length(reply);
    if (reply->depth != 24 || length != frame.width * frame.height * 4) return "not a 32-bit image of the window";
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    return Against(frame, [&](int32_t x, int32_t y) { return data[static_cast<size_t>(y) * frame.width + x]; });
}

// Waits until the compositor has handled every request sent so far.
bool CompositorCaughtUp() {
    wl_display* display = QtWaylandDisplay();
    WlEventQueue queue(wl_display_create_queue(display));
    WlDisplayWrapper onQueue(static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue.get()), queue.get());
    wl_callback* done = wl_display_sync(onQueue.get());
    const int handled = wl_display_roundtrip_queue(display, queue.get());
    wl_callback_destroy(done);
    return handled >= 0;
}

// "" when the compositor's screen, from its top left, shows `frame`; else
// what differs. The screen is read as a screenshot. The compositor may show
// a window only once it has answered its latest configure, which Qt does
// from its event loop (and the window's presenter then shows its frame
// again): the screen is read again, a few times, after Qt has had its events.
std::string ScreenAgainst(const PresentedFrame& frame) {
    const QString shot = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/presenter-pixels.png");
    std::string differs;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!CompositorCaughtUp()) return "the compositor does not answer";
        if (attempt > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (QProcess::execute(QStringLiteral("grim"), {shot}) != 0) return "grim could not take the screen";
        const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
        if (image.width() < frame.width || image.height() < frame.height) return "the screen is smaller than the frame";
        differs = Against(frame, [&](int32_t x, int32_t y) { return image.pixel(x, y); });
        if (differs.empty()) return "";
    }
    return differs;
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// On the display server's own backend, as the program would choose it here.
class PresenterPixelsTest : public SaverWindowTest {
protected:
    std::unique_ptr<WindowSystem> Backend() override {
        if (QGuiApplication::platformName().startsWith("wayland")) return std::make_unique<WaylandWindowSystem>();
        return std::make_unique<X11WindowSystem>();
    }
};

TEST_F(PresenterPixelsTest, TheWindowHoldsEachFrameExactly) {
    SaverSettings s = DefaultSettings();
    s.Speed = 0;
    s.Count = s.Count2 = s.Count3 = 2;  // as many leaves as there can be
    StoreSettings(s);
    ScreenTForm1* form = nullptr;
    Application().CreateForm(form);
    ASSERT_TRUE(form->directDraw);
    ASSERT_TRUE(form->PresentsDirectly()) << "the window's presenter is not the display server's own";
    form->PicturesMadeInBackground(true);
    // The window on the screen first: frames sent before it is mapped are lost to it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(form->windowHandle() != nullptr && form->windowHandle()->isExposed())) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the saver window never showed";
        Application().WaitForMessages(100);
    }
    Application().Terminate();  // each frame's wait returns at once
    const auto window = static_cast<xcb_window_t>(form->winId());

    int partial = 0;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        if (frame == 30) form->Timer3Timer();  // a switch: frames of tiles, changing everywhere
        // A compositor asks for each frame: until it has, the loop draws nothing.
        bool done = true;
        const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (form->ApplicationIdle(done); done; form->ApplicationIdle(done)) {
            ASSERT_LT(std::chrono::steady_clock::now(), asked) << "the compositor never asked for the next frame";
            Application().WaitForMessages(5);
        }
        ASSERT_TRUE(form->DirectHasFrame()) << "the frame went through Qt instead of the server's own way";
        const PresentedFrame& shown = form->presenter.frame;
        ASSERT_EQ(shown.width, form->displayWidth);
        partial += form->presenter.changedArea < int64_t{shown.width} * shown.height;
        ASSERT_EQ(OnWayland() ? ScreenAgainst(shown) : WindowAgainst(window, shown), "");
    }
    EXPECT_GT(partial, 20) << "too few frames changed only in part";
    StartApplication();
}

}  // namespace
}  // namespace orrin::test
