// Buffers that take turns holding the frames shown: whichever buffer is
// taken next, and however many frames went by without it, copying the
// rectangles it is told to rewrite makes it equal to the newest frame.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/stale_rects.h"

namespace orrin::test {
namespace {

// Large enough that rectangles far apart are not merged into one.
constexpr int32_t kW = 400;
constexpr int32_t kH = 300;
constexpr int kBuffers = 3;
const TRect kBounds{0, 0, kW, kH};

using Image = std::vector<int>;

void Fill(Image& image, const TRect& r, int value) {
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) image[static_cast<size_t>(y * kW + x)] = value;
}

void Copy(const Image& from, Image& to, const std::vector<TRect>& rects) {
    for (const TRect& r : rects) {
        ASSERT_EQ(r.Intersect(kBounds), r) << "a rectangle reaches outside the frame";
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                to[static_cast<size_t>(y * kW + x)] = from[static_cast<size_t>(y * kW + x)];
    }
}

// The ring as a presenter drives it: each frame changes the newest image
// inside its rectangles, then one buffer (or none, when all are busy) is
// brought up to date with it.
struct Ring {
    StaleRects stale{kBuffers};
    Image frame = Image(kW * kH, 0);
    std::vector<Image> buffers = std::vector<Image>(kBuffers, Image(kW * kH, -1));  // never written
    std::vector<TRect> rewrite;
    int value = 0;

    Ring() { stale.Reset(kBounds); }

    void NewFrame(const std::vector<TRect>& changed) {
        ++value;
        for (const TRect& r : changed) Fill(frame, r.Intersect(kBounds), value);
        stale.FrameChanged(changed);
    }
    void TakeTurn(int buffer) {
        stale.CatchUp(buffer, rewrite);
        Copy(frame, buffers[static_cast<size_t>(buffer)], rewrite);
    }
};

TEST(StaleRectsTest, ABufferCatchesUpOnEveryFrameItMissed) {
    struct Case {
        const char* what;
        std::vector<int> turns;  // the buffer taken at each frame, -1 for none
    };
    const Case cases[] = {
        {"two buffers in turn", {0, 1, 0, 1, 0, 1}},
        {"three in turn", {0, 1, 2, 0, 1, 2, 0}},
        {"one left out for long", {0, 1, 0, 1, 0, 1, 0, 2}},
        {"frames with no buffer free", {0, -1, -1, 1, -1, 0, 2}},
        {"the same buffer again and again", {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ring ring;
        for (size_t i = 0; i < c.turns.size(); ++i) {
            const auto n = static_cast<int32_t>(i);
            // Overlapping rectangles, some reaching past the frame's edges.
            ring.NewFrame({{n * 30, n * 20, n * 30 + 80, n * 20 + 60}, {kW - 50 - n, 0, kW + 30, 40 + n}, {-20, kH - 30, 50, kH + 20}});
            if (c.turns[i] < 0) continue;
            ring.TakeTurn(c.turns[i]);
            ASSERT_EQ(ring.buffers[static_cast<size_t>(c.turns[i])], ring.frame) << "at frame " << i;
        }
    }
}

TEST(StaleRectsTest, RandomFramesAndTurnsNeverLeaveABufferBehind) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> x(-50, kW + 50), y(-50, kH + 50), count(0, 90), turn(-1, kBuffers - 1);
    Ring ring;
    for (int frame = 0; frame < 500; ++frame) {
        // Up to 90 rectangles: more than a buffer's list keeps unmerged.
        std::vector<TRect> changed;
        for (int32_t i = count(random); i > 0; --i) {
            const int32_t l = x(random), t = y(random);
            changed.push_back(TRect{l, t, l + x(random) / 8 + 1, t + y(random) / 8 + 1});
        }
        ring.NewFrame(changed);
        const int b = turn(random);
        if (b < 0) continue;
        ring.TakeTurn(b);
        ASSERT_EQ(ring.buffers[static_cast<size_t>(b)], ring.frame) << "at frame " << frame;
        EXPECT_FALSE(ring.stale.IsBehind(b));
    }
}

TEST(StaleRectsTest, AfterAResetEveryBufferIsRewrittenWhole) {
    Ring ring;
    ring.TakeTurn(1);
    ring.stale.Reset(kBounds);
    for (int b = 0; b < kBuffers; ++b) {
        ring.stale.CatchUp(b, ring.rewrite);
        ASSERT_EQ(ring.rewrite.size(), 1u);
        EXPECT_EQ(ring.rewrite[0], kBounds);
    }
}

}  // namespace
}  // namespace orrin::test
