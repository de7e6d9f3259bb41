// Dithering to 5-6-5: what the screen shows averages to the 24-bit colour,
// flat or in a smooth sky, where plain truncation is up to 7 levels dark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/photos/dither.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

TEST(DitherTest, EveryEightByEightSquareAveragesToTheValue) {
    const uint16_t values[] = {0, 8, 16, 100, 1000, 1234, 2047, 3000, 4064, 4070, 4080};
    for (uint16_t value : values) {
        SCOPED_TRACE(testing::Message() << "value " << value / 16.0);
        std::vector<uint16_t> pixels(8 * 8);
        DitherWriter writer(pixels, 8);
        const std::vector<uint16_t> row(8 * 3, value);
        for (int32_t y = 0; y < 8; ++y) writer.Put(0, y, row.data(), 8);
        const test::Picture shown = test::Shown(pixels, 8, 8);
        double sums[3] = {0, 0, 0};
        for (const Rgb888& c : shown.pixels) {
            sums[0] += c.r;
            sums[1] += c.g;
            sums[2] += c.b;
        }
        for (double sum : sums) EXPECT_NEAR(sum / 64, value / 16.0, 0.07);
    }
}

// A sky from deep to pale blue across a 4K screen's width, 24-bit with
// sixteenths in between, seen through a 9 x 9 blur as an eye at a distance.
TEST(DitherTest, ASmoothSkyShowsNoBands) {
    constexpr int32_t kWidth = 768, kHeight = 48;
    auto ideal = [](int32_t x, int c) {
        const double t = x / double(kWidth - 1);
        const double from[3] = {40, 90, 170}, to[3] = {110, 170, 250};
        return from[c] + (to[c] - from[c]) * t;
    };
    std::vector<uint16_t> pixels(size_t{kWidth} * kHeight);
    DitherWriter writer(pixels, kWidth);
    std::vector<uint16_t> row(size_t{kWidth} * 3);
    for (int32_t x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = uint16_t(std::lround(ideal(x, c) * 16));
    for (int32_t y = 0; y < kHeight; ++y) writer.Put(0, y, row.data(), kWidth);
    const test::Picture shown = test::Shown(pixels, kWidth, kHeight);
    double worst = 0;
    for (int32_t y = 4; y < kHeight - 4; ++y)
        for (int32_t x = 4; x < kWidth - 4; ++x)
            for (int c = 0; c < 3; ++c) {
                double blurred = 0, wanted = 0;
                for (int32_t j = -4; j <= 4; ++j)
                    for (int32_t i = -4; i <= 4; ++i) {
                        const Rgb888 p = shown.At(x + i, y + j);
                        blurred += c == 0 ? p.r : c == 1 ? p.g : p.b;
                        wanted += std::round(ideal(x + i, c));
                    }
                worst = std::max(worst, std::abs(blurred - wanted) / 81);
            }
    EXPECT_LE(worst, 2.0);
}

}  // namespace
}  // namespace orrin
