// Where a photograph lands for each framing, the portrait rule, and how
// small a scaling decoder may go.
#include <gtest/gtest.h>

#include "platform/photos/photo_layout.h"

namespace orrin {
namespace {

// The expected layout lists the part of the photograph shown (x, y, width, height, in photograph
// pixels, fractions allowed), then its place on the screen in whole pixels, then whether a blurred
// surround fills the rest.
struct LayoutCase {
    const char* what;
    int32_t width, height;
    PhotoTarget target;
    PhotoLayout expected;
};

TEST(PhotoLayoutTest, EachFramingPlacesThePhotograph) {
    // Filling 3840 x 2160 from 6000 x 4000 keeps 6000 * 9 / 16 = 3375 rows, so (4000 - 3375) / 2 =
    // 312.5 are cut at the top. The portrait would keep 607.5 of 1920 rows, under half, so it is
    // fitted instead: 607.5 rounds to 608 columns, and (1920 - 608) / 2 = 656. The one-row line
    // would scale to less than a pixel and is held at 1, at (1080 - 1) / 2 = 539.
    const LayoutCase cases[] = {
        {"3:2 camera photo filling 16:9: top and bottom cropped", 6000, 4000, {3840, 2160, Framing::Fill},
         {0, 312.5, 6000, 3375, 0, 0, 3840, 2160, false}},
        {"square filling 16:9 keeps 56%: still Fill", 4096, 4096, {1920, 1080, Framing::Fill},
         {0, 896, 4096, 2304, 0, 0, 1920, 1080, false}},
        {"exactly half kept is not more than half lost", 4000, 1000, {2000, 1000, Framing::Fill},
         {1000, 0, 2000, 1000, 0, 0, 2000, 1000, false}},
        {"portrait on landscape would keep 32%: shown as Fit", 1080, 1920, {1920, 1080, Framing::Fill},
         {0, 0, 1080, 1920, 656, 0, 608, 1080, true}},
        {"Fit of a square on 16:9", 1000, 1000, {3840, 2160, Framing::Fit},
         {0, 0, 1000, 1000, 840, 0, 2160, 2160, true}},
        {"Fit of the screen's own shape leaves no surround", 3840, 2160, {1920, 1080, Framing::Fit},
         {0, 0, 3840, 2160, 0, 0, 1920, 1080, false}},
        {"Fit of a line keeps one row", 65535, 1, {1920, 1080, Framing::Fit},
         {0, 0, 65535, 1, 0, 539, 1920, 1, true}},
        {"Stretch takes all of it, out of shape", 1080, 1920, {1920, 1080, Framing::Stretch},
         {0, 0, 1080, 1920, 0, 0, 1920, 1080, false}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PhotoLayout got = LayOutPhoto(c.width, c.height, c.target);
        EXPECT_DOUBLE_EQ(got.sourceX, c.expected.sourceX);
        EXPECT_DOUBLE_EQ(got.sourceY, c.expected.sourceY);
        EXPECT_DOUBLE_EQ(got.sourceWidth, c.expected.sourceWidth);
        EXPECT_DOUBLE_EQ(got.sourceHeight, c.expected.sourceHeight);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.blurredSurround, c.expected.blurredSurround);
    }
}

// Fill takes the larger of the two scales: 1920 / 6000 = 0.32 against 1080 / 4000 = 0.27, so 6000
// x 4000 needs 1920 x 1280. Stretch scales each axis alone, and a photograph smaller than the
// screen is not enlarged.
TEST(PhotoLayoutTest, ScalingDecodersKeepWhatTheTargetShows) {
    struct Case {
        const char* what;
        // The size as stored, before EXIF turns it. The expected size is on the same axes, so 4000
        // x 6000 turned left gives 1280 x 1920.
        int32_t width, height;
        Orientation orientation;
        PhotoTarget target;
        StoredSize expected;
    } const cases[] = {
        {"24 MP on a 1080p screen: a third is enough", 6000, 4000, Orientation::Upright, {1920, 1080, Framing::Fill}, {1920, 1280}},
        {"the same turned by EXIF: stored axes swap", 4000, 6000, Orientation::TurnedLeft, {1920, 1080, Framing::Fill}, {1280, 1920}},
        {"a photo smaller than the screen: all of it", 1024, 768, Orientation::Upright, {3840, 2160, Framing::Fill}, {1024, 768}},
        {"stretch keeps each axis to its own scale", 8000, 8000, Orientation::Upright, {1000, 4000, Framing::Stretch}, {1000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredSize got = NeededStoredSize(c.width, c.height, c.orientation, c.target);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

}  // namespace
}  // namespace orrin
