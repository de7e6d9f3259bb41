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

// Fills itself with red, so a red pixel where the frame has none shows that the widget's own
// painting ran.
class RedWidget final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(QtPresenterTest, ShowsTheFrameOneToOneWithTheRestBlack) {
    RedWidget widget;
    // Qt fills in no background for a widget with this attribute, so the black expected around the
    // frame has to come from the presenter.
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.resize(40, 30);
    QtPresenter presenter(&widget);

    EXPECT_EQ(widget.grab().toImage().pixel(5, 5), qRgb(255, 0, 0)) << "no frame yet: the widget paints";

    // The pitch is in bytes: 48 bytes are 24 pixels, of which 20 are shown and 4 are padding.
    // Pixel (3, 4) is therefore at index 4 * 48 / 2 + 3 = 99. A presenter that took rows as 20
    // pixels long would shift the red column from row to row.
    constexpr int kW = 20, kH = 10, kPitch = 48;  // padded rows
    std::vector<uint16_t> frame(kPitch / 2 * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) frame[y * kPitch / 2 + x] = static_cast<uint16_t>(x == 3 ? 0xF800 : 0x07E0);
    presenter.PresentWhole(Frame{frame.data(), kW, kH, kPitch});
    ASSERT_TRUE(presenter.HasFrame());

    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 0));
    // The last pixel of the frame. The next two checks are one step past its right and bottom
    // edges.
    EXPECT_EQ(shown.pixel(19, 9), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(20, 9), qRgb(0, 0, 0)) << "beside the frame";
    EXPECT_EQ(shown.pixel(5, 10), qRgb(0, 0, 0)) << "below the frame";

    presenter.Clear();
    // The frame was green at (5, 5), so red here means the widget paints itself again.
    EXPECT_EQ(widget.grab().toImage().pixel(5, 5), qRgb(255, 0, 0));
}

// Only the changed rectangles are taken from a new frame; a first frame, one
// after Clear and one of another size are taken whole.
TEST(QtPresenterTest, TakesOnlyTheChangedRectanglesOfAFrameOfTheSameSize) {
    QWidget widget;
    QtPresenter presenter(&widget);
    constexpr int kW = 16, kH = 8;
    const std::vector<uint16_t> green(kW * kH, 0x07E0), red(kW * kH, 0xF800);
    // Right and bottom are exclusive: the first rectangle covers columns 2 to 4 and rows 1 to 2.
    // The second ends exactly at the frame's right and bottom edges, where an off-by-one would
    // show.
    const TRect changed[] = {{2, 1, 5, 3}, {10, 6, 16, 8}};
    const auto isRed = [&](int x, int y) {
        for (const TRect& r : changed)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    };

    presenter.Present(Frame{green.data(), kW, kH, kW * 2}, changed);  // the first frame: whole
    EXPECT_EQ(presenter.Image().pixel(0, 0), qRgb(0, 255, 0));
    presenter.Present(Frame{red.data(), kW, kH, kW * 2}, changed);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(presenter.Image().pixel(x, y), isRed(x, y) ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) << x << "," << y;
    // Pixel (3, 2) is inside the first rectangle and red from the frame before. With an empty list
    // it stays red although the new frame is green.
    presenter.Present(Frame{green.data(), kW, kH, kW * 2}, {});
    EXPECT_EQ(presenter.Image().pixel(3, 2), qRgb(255, 0, 0)) << "nothing changed, nothing taken";

    presenter.Clear();
    presenter.Present(Frame{green.data(), kW, kH, kW * 2}, {});
    EXPECT_EQ(presenter.Image().pixel(3, 2), qRgb(0, 255, 0)) << "after Clear the frame is taken whole";
    // Only the height differs, 7 rows instead of 8, and the list is empty, so the change of size
    // alone must cause the whole frame to be taken.
    presenter.Present(Frame{red.data(), kW, kH - 1, kW * 2}, {});
    EXPECT_EQ(presenter.Image().pixel(0, 0), qRgb(255, 0, 0)) << "a frame of another size is taken whole";
}

TEST(QtPresenterTest, ExpansionMatchesTheSharedConversion) {
    QWidget widget;
    QtPresenter presenter(&widget);
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
    // Lays all 65536 values out as a square of 256 by 256 with 512 bytes a row. Value i lands at
    // (i % 256, i / 256), for example 0xF800, which is 63488, at (0, 248).
    presenter.PresentWhole(Frame{all.data(), 256, 256, 512});
    const QImage& f = presenter.Image();
    for (int i = 0; i < 65536; ++i) {
        const Rgb888 c = FromRgb565(static_cast<Rgb565>(i));
        ASSERT_EQ(f.pixel(i % 256, i / 256), qRgb(c.r, c.g, c.b)) << i;
    }
}

}  // namespace
}  // namespace orrin::test
