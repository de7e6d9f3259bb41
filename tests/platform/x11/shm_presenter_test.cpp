// The MIT-SHM presenter on a real X server (run under a private Xvfb, with
// Qt on xcb): it is made exactly where the server offers the extension, and
// what it is handed lands on the window pixel for pixel, later frames only
// inside the rectangles named as changed, a whole window too large for one
// request as well. Run on servers of 24 and 16 bits.

#include <gtest/gtest.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/x11/xcb_handles.h"
#include "platform/x11/shm_presenter.h"
#include "platform/graphics/pixel_ops.h"

namespace orrin::test {
namespace {

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

xcb_connection_t* QtConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// An RGB565 frame with rows padded as a surface's are, filled with a pattern
// in which neighbouring rows and columns differ.
struct PaddedFrame {
    PaddedFrame(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(Stride()) * h) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) At(x, y) = static_cast<uint16_t>(x * 997 + y * 131 + 7);
    }
    int32_t Stride() const { return width + 8; }  // in pixels
    uint16_t& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * Stride() + x]; }
    orrin::Frame View() const { return orrin::Frame{pixels.data(), width, height, Stride() * 2}; }

    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

class ShmPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = QtConnection();
        ASSERT_NE(connection, nullptr) << "Qt is not on an X server: run under tests/platform/with_xvfb.sh with QT_QPA_PLATFORM=xcb";
        widget.setWindowFlags(Qt::FramelessWindowHint);
        widget.setAttribute(Qt::WA_OpaquePaintEvent);
        widget.setGeometry(0, 0, kW, kH);
    }

    void Show(int32_t width = kW, int32_t height = kH) {
        widget.setGeometry(0, 0, width, height);
        widget.show();
        QElapsedTimer clock;
        clock.start();
        while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(widget.windowHandle()->isExposed());
        Settle();
    }

    bool ServerOffersShm() const {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_shm_id);
        return ext != nullptr && ext->present;
    }

    // What the window shows, as the server's pixel values.
    std::vector<uint32_t> Shown(int32_t width = kW, int32_t height = kH) {
        const auto window = static_cast<xcb_window_t>(widget.winId());
        auto image = Owned(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u),
            nullptr));
        std::vector<uint32_t> shown;
        if (!image) return shown;
        const uint8_t* data = xcb_get_image_data(image.get());
        const int bytes = image->depth == 16 ? 2 : 4;
        const int rowBytes = xcb_get_image_data_length(image.get()) / height;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = data + y * rowBytes + x * bytes;
                shown.push_back(bytes == 2 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                           : (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16));
            }
        return shown;
    }

    // `frame` as the server should hold it in the window's format.
    std::vector<uint32_t> Expected(PaddedFrame& frame) {
        const bool sixteen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root_depth == 16;
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                uint32_t rgb = 0;
                ExpandRow565ToRgb32(&frame.At(x, y), &rgb, 1);
                expected.push_back(sixteen ? frame.At(x, y) : (rgb & 0xFFFFFF));
            }
        return expected;
    }

    xcb_connection_t* connection = nullptr;
    QWidget widget;
};

// Where two pictures of `width` columns first differ, for a failure message
// shorter than the pictures.
std::string FirstDifference(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected, int32_t width) {
    if (shown.size() != expected.size())
        return "sizes " + std::to_string(shown.size()) + " and " + std::to_string(expected.size());
    const auto columns = static_cast<size_t>(width);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != expected[i])
            return "at (" + std::to_string(i % columns) + ", " + std::to_string(i / columns) +
                   "): " + std::to_string(shown[i]) + " instead of " + std::to_string(expected[i]);
    return "none";
}

TEST_F(ShmPresenterTest, IsMadeExactlyWhereTheServerOffersMitShm) {
    const char* expected = std::getenv("ORRIN_TEST_SERVER_SHM");
    ASSERT_NE(expected, nullptr) << "the test run says whether its server has MIT-SHM";
    ASSERT_EQ(ServerOffersShm(), std::string(expected) == "1") << "the server is not the one the run asked for";
    EXPECT_EQ(ShmPresenter::Create(&widget) != nullptr, ServerOffersShm());
}

TEST_F(ShmPresenterTest, FramesLandOnTheWindowOnlyWhereTheyChanged) {
    auto presenter = ShmPresenter::CreateDirect(&widget);
    ASSERT_TRUE(presenter);
    Show();
    PaddedFrame frame(kW, kH);
    presenter->PresentWhole(frame.View());
    EXPECT_TRUE(presenter->HasFrame());
    EXPECT_EQ(Shown(), Expected(frame)) << "the first frame is shown whole";

    // The next frame changes inside the rectangle it names, and outside it
    // too: what lies outside stays as the window had it.
    PaddedFrame next = frame;
    const TRect changed{10, 5, 30, 17};
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) next.At(x, y) = static_cast<uint16_t>(~frame.At(x, y));
    PaddedFrame seen = frame;
    for (int32_t y = changed.top; y < changed.bottom; ++y)
        for (int32_t x = changed.left; x < changed.right; ++x) seen.At(x, y) = next.At(x, y);
    presenter->Present(next.View(), std::span<const TRect>(&changed, 1));
    EXPECT_EQ(Shown(), Expected(seen));

    // Uncovered again (an expose), the window gets the whole image back.
    widget.hide();
    Settle();
    Show();
    EXPECT_EQ(Shown(), Expected(seen));
}

// A window too large for one request goes in several, the last one shorter;
// its width is odd, so that a 16-bit server wants its rows padded.
TEST_F(ShmPresenterTest, AWholeWindowInManyRequestsLandsWhole) {
    constexpr int32_t kWide = 633;
    constexpr int32_t kTall = 479;
    auto presenter = ShmPresenter::CreateDirect(&widget);
    ASSERT_TRUE(presenter);
    Show(kWide, kTall);
    PaddedFrame frame(kWide, kTall);
    presenter->PresentWhole(frame.View());
    const std::vector<uint32_t> expected = Expected(frame);
    EXPECT_EQ(FirstDifference(Shown(kWide, kTall), expected, kWide), "none") << "the first frame";
    widget.hide();
    Settle();
    Show(kWide, kTall);
    EXPECT_EQ(FirstDifference(Shown(kWide, kTall), expected, kWide), "none") << "after an expose";
}

}  // namespace
}  // namespace orrin::test
