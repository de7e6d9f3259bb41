// The shared pixel loops against their one-pixel definitions, over lengths
// and offsets that exercise both the vector path and its tail.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/pixel_ops.h"

namespace orrin {
namespace {

TEST(PixelOpsTest, TruncatingConversionKeepsTheTopBits) {
    const Rgb888 in[] = {{205, 205, 205}, {204, 204, 204}, {255, 255, 255}, {7, 3, 7}, {8, 4, 8}, {0, 0, 0}};
    Rgb565 out[6];
    ConvertRow(in, out, 6);
    EXPECT_EQ(out[0], out[1]);
    // 205 becomes 25 in five bits and 51 in six: 25 << 11 | 51 << 5 | 25 = 0xCE79.
    EXPECT_EQ(out[0], 0xCE79);
    EXPECT_EQ(out[2], 0xFFFF);
    // Red and blue below 8 and green below 4 vanish; at 8, 4, 8 each field becomes 1, which gives
    // 0x0821.
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0x0821);
    EXPECT_EQ(out[5], 0);
}

TEST(PixelOpsTest, KeyedCopyMatchesThePixelRule) {
    // A fixed seed repeats the same pixels on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int length : {0, 1, 7, 8, 9, 15, 16, 33, 48}) {
        for (KeyRange key : {KeyRange{0, 0}, KeyRange{0xCE79, 0xCE79}, KeyRange{3, 5}, KeyRange{0xFFFE, 0xFFFF}}) {
            // The copies start at source pixel 1 and target pixel 2, so the two sides are offset
            // differently. The spare pixels around the target are compared too and catch writes
            // outside the run.
            std::vector<Rgb565> src(length + 3), dst(length + 3), expected;
            // About a quarter of the pixels land on or just above the low key, since purely random
            // values would rarely hit it.
            for (auto& p : src) p = static_cast<Rgb565>(random() % 4 == 0 ? key.low + random() % 3 : random());
            for (auto& p : dst) p = static_cast<Rgb565>(random());
            expected = dst;
            for (int i = 0; i < length; ++i)
                if (!key.Contains(src[i + 1])) expected[i + 2] = src[i + 1];
            auto forward = dst;
            KeyedCopyRow565(src.data() + 1, forward.data() + 2, length, key);
            EXPECT_EQ(forward, expected) << length;
            // The two buffers do not overlap, so the direction of the copy must not change the
            // result.
            auto backward = dst;
            KeyedCopyRow565Backward(src.data() + 1, backward.data() + 2, length, key);
            EXPECT_EQ(backward, expected) << length;
        }
    }
}

TEST(PixelOpsTest, KeyedRectangleCopyMatchesThePixelRuleRowByRow) {
    std::mt19937 random(11);
    constexpr int kRows = 3, kPitch = 64;  // pixels; wider than any width below
    for (int width : {1, 15, 16, 17, 31, 32, 33, 48}) {
        const KeyRange key{0xCE79, 0xCE79};
        std::vector<Rgb565> src(kRows * kPitch), dst(kRows * kPitch);
        for (auto& p : src) p = static_cast<Rgb565>(random() % 3 == 0 ? key.low : random());
        for (auto& p : dst) p = static_cast<Rgb565>(random());
        auto expected = dst;
        for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < width; ++i)
                if (!key.Contains(src[r * kPitch + i + 1])) expected[r * kPitch + i + 2] = src[r * kPitch + i + 1];
        // Pitches are given in bytes: 64 pixels of two bytes each.
        KeyedCopyRect565(src.data() + 1, kPitch * 2, dst.data() + 2, kPitch * 2, width, kRows, key);
        EXPECT_EQ(dst, expected) << width;
    }
}

TEST(PixelOpsTest, ExpansionMatchesFromRgb565ForEveryValue) {
    // The five extra entries wrap round to values 0 to 4 and make the length odd, so a tail
    // remains after any vector step.
    std::vector<Rgb565> all(65536 + 5);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<Rgb565>(i);
    std::vector<uint32_t> out(all.size());
    ExpandRow565ToRgb32(all.data(), out.data(), static_cast<int32_t>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
        const Rgb888 c = FromRgb565(all[i]);
        ASSERT_EQ(out[i], 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b) << i;
    }
}

TEST(PixelOpsTest, NearestSourceIsExactForLargeSizes) {
    EXPECT_EQ(NearestSource(1023, 1027, 1024), 1025);
    // The product is about 4 * 10^18, far beyond 32 bits, and the quotient 1904761905.71 must be
    // rounded down.
    EXPECT_EQ(NearestSource(2'000'000'000, 2'000'000'001, 2'100'000'000), 1'904'761'905);
    EXPECT_EQ(NearestSource(0, 5, 3), 0);
}

}  // namespace
}  // namespace orrin
