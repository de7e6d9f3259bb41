// Merging a frame's changed rectangles before they go to the window: whatever
// is merged, every pixel of every input rectangle inside the window is still
// sent, and nothing outside the window is.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/rect_merge.h"

namespace orrin::test {
namespace {

// What is left of `r` once every rectangle of `cover` is taken away.
std::vector<TRect> Uncovered(const TRect& r, const std::vector<TRect>& cover) {
    std::vector<TRect> left{r};
    for (const TRect& c : cover) {
        std::vector<TRect> next;
        for (const TRect& piece : left) {
            const TRect cut = piece.Intersect(c);
            if (cut.IsEmpty()) {
                next.push_back(piece);
                continue;
            }
            // The parts of `piece` above, below, left of and right of the cut.
            const TRect parts[] = {{piece.left, piece.top, piece.right, cut.top},
                                   {piece.left, cut.bottom, piece.right, piece.bottom},
                                   {piece.left, cut.top, cut.left, cut.bottom},
                                   {cut.right, cut.top, piece.right, cut.bottom}};
            for (const TRect& p : parts)
                if (!p.IsEmpty()) next.push_back(p);
        }
        left = std::move(next);
    }
    return left;
}

void ExpectCovers(const std::vector<TRect>& in, const TRect& bounds, const std::vector<TRect>& merged) {
    for (const TRect& m : merged) {
        EXPECT_FALSE(m.IsEmpty());
        EXPECT_EQ(m.Intersect(bounds), m) << "a merged rectangle reaches out of the window";
    }
    for (const TRect& r : in) {
        const TRect inside = r.Intersect(bounds);
        if (inside.IsEmpty()) continue;
        const std::vector<TRect> left = Uncovered(inside, merged);
        ASSERT_TRUE(left.empty()) << "input " << r.left << "," << r.top << " " << r.right << "," << r.bottom
                                  << " loses " << left[0].left << "," << left[0].top << " " << left[0].right << ","
                                  << left[0].bottom << " among " << merged.size() << " merged";
    }
}

TEST(RectMergeTest, MergedRectanglesCoverEveryInput) {
    const TRect bounds{0, 0, 1024, 768};
    struct Case {
        const char* what;
        std::vector<TRect> in;
    };
    const Case cases[] = {
        {"two neighbours", {{10, 10, 40, 40}, {44, 10, 80, 40}}},
        {"far apart", {{0, 0, 30, 30}, {900, 700, 1024, 768}}},
        {"one inside the other", {{100, 100, 300, 300}, {150, 150, 160, 160}}},
        // The third joins the first two only once they are one.
        {"a chain", {{0, 0, 60, 60}, {200, 0, 260, 60}, {60, 0, 200, 60}}},
        {"across the edges", {{-20, -20, 30, 30}, {1000, 740, 1100, 800}, {-5, 300, 5, 310}}},
        {"empty and outside", {{5, 5, 5, 50}, {2000, 0, 2100, 10}, {10, 10, 20, 20}}},
    };
    std::vector<TRect> merged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeRects(c.in, bounds, merged);
        ExpectCovers(c.in, bounds, merged);
    }

    // Frames of sprites: many small rectangles, some overlapping, some past
    // the edges, merged and left apart in every mix.
    std::mt19937 random(12345);
    for (int frame = 0; frame < 500; ++frame) {
        std::vector<TRect> in;
        const int count = 1 + static_cast<int>(random() % 60);
        const int spread = frame % 2 == 0 ? 1100 : 300;  // scattered, or crowded together
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>(random() % spread) - 50;
            const int y = static_cast<int>(random() % (spread * 3 / 4)) - 50;
            const int w = 1 + static_cast<int>(random() % 120);
            const int h = 1 + static_cast<int>(random() % 120);
            in.push_back(TRect{x, y, x + w, y + h});
        }
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        MergeRects(in, bounds, merged);
        ExpectCovers(in, bounds, merged);
        EXPECT_LE(merged.size(), in.size());
    }
}

}  // namespace
}  // namespace orrin::test
