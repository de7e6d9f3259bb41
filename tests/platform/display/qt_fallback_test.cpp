// A direct presenter behind QtFallback: frames go to it while it works; the
// frame at which it cannot make its image is painted by Qt whole, and so is
// every frame after it.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/display/direct_presenter.h"
#include "platform/display/qt_fallback.h"

namespace orrin::test {
namespace {

// Takes frames until its image is to be made at the size `refusedWidth`.
class FakeDirect final : public DirectPresenter {
public:
    FakeDirect(QWidget* widget, int32_t refusedWidth) : DirectPresenter(widget), refusedWidth_(refusedWidth) {}

    int prepares = 0;  // images made
    int shown = 0;
    bool ready = true;

    bool ReadyForFrame() override { return ready; }

private:
    bool PreparedFor(int32_t width, int32_t height) const override {
        return !image_.empty() && width == width_ && height == height_;
    }
    bool Prepare(int32_t width, int32_t height) override {
        if (PreparedFor(width, height)) return true;
        if (width == refusedWidth_) return false;
        ++prepares;
        image_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, std::byte{0});
        width_ = width;
        height_ = height;
        return true;
    }
    std::span<std::byte> FirstImage() override { return image_; }
    void Show(const Frame&, std::span<const TRect>) override { ++shown; }

    int32_t refusedWidth_;
    std::vector<std::byte> image_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// A frame of one colour with rows padded as a surface's are.
struct SolidFrame {
    SolidFrame(int32_t w, int32_t h, uint16_t colour) : width(w), height(h), pixels(static_cast<size_t>(w + 8) * h, colour) {}
    Frame View() const { return Frame{pixels.data(), width, height, (width + 8) * 2}; }
    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

QRgb Rgb(uint16_t rgb565) { return qRgb((rgb565 >> 11) * 255 / 31, ((rgb565 >> 5) & 63) * 255 / 63, (rgb565 & 31) * 255 / 31); }

TEST(QtFallbackTest, QtPaintsTheWholeFrameTheDirectPresenterFailsAt) {
    struct Case {
        std::string name;
        int32_t refusedWidth;  // the direct presenter fails at frames of this width
        int failsAt;           // the frame it fails at; -1: none
    };
    const Case cases[] = {
        {"never fails", 0, -1},
        {"fails at the first frame", 30, 0},
        {"fails when the size changes", 24, 2},
    };
    // Three frames, the last of another size; each names only a corner as changed.
    const SolidFrame frames[] = {{30, 20, kRed}, {30, 20, kGreen}, {24, 16, kBlue}};
    const TRect corner{0, 0, 2, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.resize(40, 30);
        auto owned = std::make_unique<FakeDirect>(&widget, c.refusedWidth);
        FakeDirect* direct = owned.get();  // while presenter.Direct() is not null
        direct->ready = false;             // a compositor that has not asked for a frame
        QtFallback presenter(&widget, std::move(owned));
        presenter.Expect(30, 20);
        EXPECT_FALSE(presenter.ReadyForFrame()) << "the direct presenter answers while it works";

        int failedAt = -1;
        for (int i = 0; i < 3; ++i) {
            const SolidFrame& f = frames[i];
            const bool wasDirect = presenter.Direct() != nullptr;
            presenter.Present(f.View(), std::span<const TRect>(&corner, 1));
            if (presenter.Direct() != nullptr) {
                EXPECT_EQ(direct->shown, i + 1);
                EXPECT_EQ(presenter.Painting(), nullptr) << "Qt stays out while the direct presenter works";
                continue;
            }
            if (!wasDirect) continue;
            failedAt = i;
            ASSERT_NE(presenter.Painting(), nullptr) << "frame " << i;
            const QImage& shown = presenter.Painting()->Image();
            ASSERT_EQ(shown.size(), QSize(f.width, f.height)) << "Qt is handed the frame the direct presenter failed at";
            EXPECT_EQ(shown.pixel(f.width - 1, f.height - 1), Rgb(f.pixels[0])) << "outside the changed corner as well";
        }
        EXPECT_EQ(failedAt, c.failsAt);
        if (c.failsAt < 0) {
            EXPECT_EQ(direct->prepares, 2) << "Expect's image is the first frame's";
        } else {
            EXPECT_TRUE(presenter.ReadyForFrame()) << "Qt's painting is never paced";
        }
    }
}

}  // namespace
}  // namespace orrin::test
