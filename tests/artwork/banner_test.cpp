// The settings dialog's banner: a 24-bit bottom-up bitmap at 72 dpi with red
// lettering, a dark-red outline and a shadow on dialog grey.
#include <gtest/gtest.h>

#include "artwork/picture_set.h"
#include "platform/imaging/bmp_reader.h"

namespace orrin {
namespace {

TEST(Banner, FormatSizeAndResolution) {
    const BmpHeader header = ReadBmpHeader(DialogComponentBytes("Image1"));
    EXPECT_EQ(header.bitsPerPixel, 24);
    EXPECT_EQ(header.width, 256);
    EXPECT_EQ(header.height, 64);
    EXPECT_FALSE(header.topDown);
    EXPECT_EQ(header.xPixelsPerMetre, 2834);
    EXPECT_EQ(header.yPixelsPerMetre, 2834);
}

TEST(Banner, RedLetteringWithOutlineAndShadowOnGrey) {
    const RgbImage image = ReadBmp(DialogComponentBytes("Image1"));
    EXPECT_EQ(image.At(0, 0), (Rgb888{192, 192, 192}));
    int red = 0, darkRed = 0, shadow = 0;
    for (const Rgb888& c : image.pixels) {
        red += c.r >= 170 && c.g < 90 && c.b < 90;
        darkRed += c.r >= 60 && c.r < 140 && c.g < 40 && c.b < 40;
        shadow += c.r == c.g && c.g == c.b && c.r < 180;
    }
    EXPECT_GT(red, 1500) << "large red lettering";
    EXPECT_GT(darkRed, 200) << "dark-red outline";
    EXPECT_GT(shadow, 100) << "shadow";
}

}  // namespace
}  // namespace orrin
