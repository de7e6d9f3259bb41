#include "platform/core/pointer_origin.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrin {
namespace {

// Feeds the positions in turn as the saver window would and returns the
// index of the first one that ends the saver (more than 10 pixels from the
// start point on an axis), or -1.
int FirstEnding(bool trustworthy, TPoint start, TRect desktop, const std::vector<TPoint>& positions) {
    PointerOrigin origin;
    TPoint cursorOrigin = start;
    origin.Start(trustworthy);
    for (size_t i = 0; i < positions.size(); ++i) {
        if (origin.Measure(positions[i], cursorOrigin, [&] { return desktop; }) &&
            !WithinAllowance(positions[i], cursorOrigin, 10))
            return static_cast<int>(i);
    }
    return -1;
}

TEST(PointerOrigin, OnlyARealMoveOfMoreThanTenPixelsFromTheStartEnds) {
    const TRect fullHd = Bounds(0, 0, 1920, 1080);
    const TRect shrunk = Bounds(0, 0, 1024, 768);
    const struct {
        const char* what;
        bool trustworthy;
        TPoint start;
        TRect desktop;
        std::vector<TPoint> positions;
        int ending;
    } cases[] = {
        {"server's start, 10 on both axes", true, {500, 400}, fullHd, {{510, 410}, {490, 390}}, -1},
        {"server's start, 11 on x", true, {500, 400}, fullHd, {{511, 400}}, 0},
        {"server's start, 11 on y", true, {500, 400}, fullHd, {{500, 389}}, 0},
        {"small steps adding up", true, {500, 400}, fullHd, {{504, 400}, {508, 400}, {511, 400}}, 2},
        {"a jump as the first event", true, {500, 400}, fullHd, {{520, 420}}, 0},
        // Wayland and stale Xwayland: the server's (0, 0) or an old place means nothing.
        {"stale start, first position far away", false, {0, 0}, fullHd, {{960, 540}}, -1},
        {"stale start, then 3 pixels", false, {0, 0}, fullHd, {{960, 540}, {963, 537}}, -1},
        {"stale start, then 12 pixels", false, {0, 0}, fullHd, {{960, 540}, {972, 540}}, 1},
        {"stale start, steps adding up to 11", false, {3, 3}, fullHd, {{960, 540}, {955, 540}, {949, 540}}, 2},
        // The screen shrank and the server clamped the pointer into it.
        {"clamped by the server", true, {1500, 900}, shrunk, {{1023, 767}}, -1},
        {"clamped, then 5 pixels", true, {1500, 900}, shrunk, {{1023, 767}, {1018, 762}}, -1},
        {"clamped, then 11 pixels", true, {1500, 900}, shrunk, {{1023, 767}, {1012, 767}}, 1},
        {"clamped on one axis only", true, {1500, 300}, shrunk, {{1023, 300}}, -1},
        {"far inside a desktop that still holds the start", true, {1500, 900}, fullHd, {{1023, 767}}, 0},
        {"the start held, a move outward", true, {1000, 700}, shrunk, {{1023, 767}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstEnding(c.trustworthy, c.start, c.desktop, c.positions), c.ending) << c.what;
}

}  // namespace
}  // namespace orrin
