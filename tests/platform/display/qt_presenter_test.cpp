// The Qt presenter shows a frame 1:1 with colours expanded from 5-6-5, and
// leaves the widget to paint itself while it holds no frame.

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <vector>

#include "platform/core/pixels.h"
#include "platform/display/qt_presenter.h"

namespace orrin::test {
namespace {

class RedWidget final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(QtPresenterTest, ShowsTheFrameOneToOneWithTheRestBlack) {
    RedWidget widget;
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.resize(40, 30);
    QtPresenter presenter(&widget);

    EXPECT_EQ(widget.grab().toImage().pixel(5, 5), qRgb(255, 0, 0)) << "no frame yet: the widget paints";

    constexpr int kW = 20, kH = 10, kPitch = 48;  // padded rows
    std::vector<uint16_t> frame(kPitch / 2 * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) frame[y * kPitch / 2 + x] = static_cast<uint16_t>(x == 3 ? 0xF800 : 0x07E0);
    presenter.Present(frame.data(), kW, kH, kPitch);
    ASSERT_TRUE(presenter.HasFrame());

    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(19, 9), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(20, 9), qRgb(0, 0, 0)) << "beside the frame";
    EXPECT_EQ(shown.pixel(5, 10), qRgb(0, 0, 0)) << "below the frame";

    presenter.Clear();
    EXPECT_EQ(widget.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
}

TEST(QtPresenterTest, ExpansionMatchesTheSharedConversion) {
    QWidget widget;
    QtPresenter presenter(&widget);
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
    presenter.Present(all.data(), 256, 256, 512);
    const QImage& f = presenter.Frame();
    for (int i = 0; i < 65536; ++i) {
        const Rgb888 c = FromRgb565(static_cast<Rgb565>(i));
        ASSERT_EQ(f.pixel(i % 256, i / 256), qRgb(c.r, c.g, c.b)) << i;
    }
}

}  // namespace
}  // namespace orrin::test
