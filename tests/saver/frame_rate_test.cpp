#include "saver/frame_rate.h"

#include <gtest/gtest.h>

#include <string>

namespace orrin {
namespace {

// The figure from the frames' starting times alone (no display to draw on).
TEST(FrameRateLine, TheFigureIsTheFramesOfTheLastSecondOrMore) {
    const struct Case {
        uint32_t start;
        uint32_t step;  // ms between frames
        int frames;
        std::string text;
    } cases[] = {
        {1000, 100, 1, "-- fps"},
        {1000, 100, 10, "-- fps"},  // 900 ms: not yet a second
        {1000, 100, 11, "10.0 fps"},
        {1000, 67, 16, "14.9 fps"},  // 15 frames in 1005 ms
        {1000, 67, 17, "14.9 fps"},  // the figure holds until the next second has passed
        {1000, 100, 21, "10.0 fps"},  // the next figure counts the next second alone
        {1000, 1500, 2, "0.7 fps"},
        {0xFFFFFFF0u, 40, 26, "25.0 fps"},  // across the wrap of the count
        {1000, 1, 1001, "1000.0 fps"},
    };
    for (const Case& c : cases) {
        FrameRateLine line;
        uint32_t now = c.start;
        for (int i = 0; i < c.frames; ++i, now += c.step) line.Begin(nullptr, now);
        std::string text = line.Text();
        EXPECT_EQ(text.size(), 10u) << text;
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, c.text) << c.start << " + " << c.frames << " x " << c.step;
    }
}

}  // namespace
}  // namespace orrin
