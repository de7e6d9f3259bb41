// DamageRegion on its own: the rectangles it hands out cover every pixel
// added, follow the 8-pixel cells, never overlap, and turn into the whole
// surface once most of it changed.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/damage_region.h"

namespace orrin::test {
namespace {

using display_detail::DamageRegion;

// 203 is 25 cells and 3 pixels, 117 is 14 cells and 5 pixels: a grid of 26 by 15, or 390 cells,
// whose last column and row are short.
constexpr int32_t kW = 203;  // neither side a whole number of cells
constexpr int32_t kH = 117;

// Copies the rectangles into a vector, so that they compare with an expected list, order included.
std::vector<TRect> RectsOf(DamageRegion& region) {
    const auto rects = region.Rects();
    return {rects.begin(), rects.end()};
}

struct Case {
    const char* name;
    std::vector<TRect> added;
    std::vector<TRect> expected;
};

TEST(DamageRegionTest, RectanglesForWhatWasAdded) {
    // The last case touches 8 of the 15 cell rows, 208 of 390 cells, which is just over half.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one pixel: its cell", {{9, 9, 10, 10}}, {{8, 8, 16, 16}}},
        {"a rectangle grows to the cells it touches", {{3, 10, 17, 12}}, {{0, 8, 24, 16}}},
        {"outside the surface: nothing", {{-20, -20, 0, 0}, {kW, 0, kW + 9, 9}}, {}},
        {"across the edge: clipped, the last cell short", {{195, 110, 260, 300}}, {{192, 104, kW, kH}}},
        {"the same span in the next row: one rectangle", {{0, 0, 16, 8}, {0, 8, 16, 16}}, {{0, 0, 16, 16}}},
        {"two apart in one row", {{0, 0, 8, 8}, {32, 0, 40, 8}}, {{0, 0, 8, 8}, {32, 0, 40, 8}}},
        {"an empty rectangle adds nothing", {{50, 50, 50, 60}}, {}},
        {"more than half the cells: the whole surface", {{0, 0, kW, 64}}, {{0, 0, kW, kH}}},
    };
    // One region serves all cases, so cells that Clear left behind would show up in the next one.
    DamageRegion region;
    region.Reset(kW, kH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        region.Clear();
        for (const TRect& r : c.added) region.Add(r);
        EXPECT_EQ(RectsOf(region), c.expected);
    }
}

TEST(DamageRegionTest, WholeAndClearAndReset) {
    DamageRegion region;
    region.Reset(kW, kH);
    EXPECT_TRUE(region.Empty());
    region.Add(TRect{0, 0, 1, 1});
    region.AddWhole();
    EXPECT_EQ(RectsOf(region), (std::vector<TRect>{{0, 0, kW, kH}}));
    region.Clear();
    EXPECT_TRUE(region.Empty());
    EXPECT_TRUE(RectsOf(region).empty()) << "a cleared region forgets its cells";
    region.Add(TRect{100, 100, 101, 101});
    region.Reset(50, 40);
    EXPECT_TRUE(RectsOf(region).empty()) << "a reset region forgets its cells";
    // Clipped to 50 by 40 this is {45, 35, 50, 40}; growing to cells gives {40, 32, 56, 40}, and
    // the surface cuts the right side back to 50.
    region.Add(TRect{45, 35, 60, 60});
    EXPECT_EQ(RectsOf(region), (std::vector<TRect>{{40, 32, 50, 40}})) << "and clips to its new size";
}

// Random scatters of small rectangles (at most 150 of the 390 cells, so
// never the whole): every cell an added pixel lies in is covered exactly
// once, and nothing else.
TEST(DamageRegionTest, RectanglesCoverTheAddedCellsExactlyOnce) {
    constexpr int32_t kCell = DamageRegion::kCell;
    const TRect surface{0, 0, kW, kH};
    // The fixed seed gives the same scatters on every run, so a failing round can be repeated.
    std::mt19937 random(17);
    DamageRegion region;
    region.Reset(kW, kH);
    for (int round = 0; round < 300; ++round) {
        region.Clear();
        std::vector<int> wanted(static_cast<size_t>(kW) * kH, 0);
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            // Starts range from 10 pixels before the surface to 9 past its far side, so some
            // rectangles are clipped and some miss it.
            const int32_t left = static_cast<int32_t>(random() % (kW + 20)) - 10;
            const int32_t top = static_cast<int32_t>(random() % (kH + 20)) - 10;
            // Sides are 0 to 29 pixels, so empty rectangles occur too. A side of 29 touches at
            // most 5 cells, which bounds six rectangles at 6 * 25 = 150 cells.
            const TRect r{left, top, left + static_cast<int32_t>(random() % 30), top + static_cast<int32_t>(random() % 30)};
            region.Add(r);
            const TRect in = r.Intersect(surface);
            if (in.IsEmpty()) continue;
            // Left and top round down, right and bottom round up: 10 to 17 becomes 8 to 24, while
            // an end at 16 stays 16. The division rounds down only because the clipped values are
            // never negative.
            const TRect cells = TRect{in.left / kCell * kCell, in.top / kCell * kCell,
                                      ((in.right - 1) / kCell + 1) * kCell, ((in.bottom - 1) / kCell + 1) * kCell}
                                    .Intersect(surface);
            // Set to 1 rather than counted, because added rectangles may overlap while the result
            // must cover each pixel once.
            for (int32_t y = cells.top; y < cells.bottom; ++y)
                for (int32_t x = cells.left; x < cells.right; ++x) wanted[static_cast<size_t>(y) * kW + x] = 1;
        }
        std::vector<int> covered(wanted.size(), 0);
        for (const TRect& r : region.Rects()) {
            ASSERT_FALSE(r.IsEmpty());
            // Must hold before the loops below, which index covered by these coordinates.
            ASSERT_EQ(r, r.Intersect(surface));
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x) ++covered[static_cast<size_t>(y) * kW + x];
        }
        // A gap leaves 0 where 1 is wanted, an overlap gives 2, and an excess cell gives 1 in
        // place of 0.
        ASSERT_EQ(covered, wanted) << "round " << round;
    }
}

}  // namespace
}  // namespace orrin::test
