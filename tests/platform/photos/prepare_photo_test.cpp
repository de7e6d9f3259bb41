// From a file's bytes to the screen's pixels: orientation, framing, scaled
// decoding, and files that must be refused with a short reason.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/photos/photo_decoders.h"
#include "platform/photos/prepare_photo.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

using test::Picture;

// The outcome together with the pixels read back as a picture. After a refusal `shown` is still
// filled, from whatever the buffer then holds, so tests check `result` first.
struct Made {
    Expected<void> result;
    Picture shown;
};

Made Prepare(const std::vector<uint8_t>& file, PhotoTarget target) {
    // Exactly one value for each screen pixel, as PreparePhoto demands; the target must not be
    // negative here.
    std::vector<uint16_t> pixels(size_t(target.width) * size_t(target.height));
    Made made{PreparePhoto(file, target, pixels), {}};
    made.shown = test::Shown(pixels, target.width, target.height);
    return made;
}

// The mean colour of a square of `side` around (x, y).
Rgb888 Around(const Picture& p, int32_t x, int32_t y, int32_t side = 6) {
    // A side of 6 around x = 16 covers columns 13 to 18. Callers keep the centre at least half a
    // side from the edges, so the square stays inside the picture.
    return test::MeanOf(p, x - side / 2, y - side / 2, side, side);
}

// Looks at the middle of each quadrant, at quarters of the picture's own size, so one check serves
// every target. In the smallest used, 32 x 24, the red square is centred on (8, 6) and covers
// columns 5 to 10 and rows 3 to 8, clear of the borders at 16 and 12.
void ExpectQuadrants(const Picture& shown, int tolerance) {
    const int32_t w = shown.width, h = shown.height;
    const struct {
        int32_t x, y;
        Rgb888 colour;
    } expected[] = {{w / 4, h / 4, {255, 0, 0}}, {3 * w / 4, h / 4, {0, 255, 0}},
                    {w / 4, 3 * h / 4, {0, 0, 255}}, {3 * w / 4, 3 * h / 4, {255, 255, 255}}};
    for (const auto& e : expected) {
        const Rgb888 got = Around(shown, e.x, e.y);
        EXPECT_TRUE(test::Near(got, e.colour, tolerance))
            << "at " << e.x << "," << e.y << ": " << test::Describe(got) << ", not " << test::Describe(e.colour);
    }
}

// StoredFor lays the pixels out so that the tag with the same number undoes it; all eight
// orientations must therefore give the same upright picture, in both EXIF byte orders.
TEST(PreparePhotoTest, EveryExifOrientationStandsUpright) {
    const Picture upright = test::Quadrants(64, 48);
    for (int exif = 1; exif <= 8; ++exif) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orientation " << exif << (bigEndian ? " MM" : " II"));
            const std::vector<uint8_t> file =
                test::WithExifOrientation(test::EncodeJpeg(test::StoredFor(upright, exif), 95, exif % 2 == 0), exif, bigEndian);
            // Same size, enlarged and reduced. All three targets are 4:3 like the picture, so Fill
            // crops nothing and the quadrants stay at the quarter points.
            for (PhotoTarget target : {PhotoTarget{64, 48, Framing::Stretch}, PhotoTarget{160, 120, Framing::Fill},
                                       PhotoTarget{32, 24, Framing::Fill}}) {
                const Made made = Prepare(file, target);
                ASSERT_TRUE(made.result) << made.result.error().Message();
                ExpectQuadrants(made.shown, 24);
            }
        }
    }
}

// Bands across a 2:1 photograph: a red quarter, a green half, a blue quarter.
Picture Bands(int32_t width, int32_t height) {
    // For 200 columns: red from 0 to 49, green from 50 to 149, blue from 150 to 199.
    return test::Painted(width, height, [&](int32_t x, int32_t) {
        if (x < width / 4) return Rgb888{255, 0, 0};
        if (x >= width - width / 4) return Rgb888{0, 0, 255};
        return Rgb888{0, 255, 0};
    });
}

TEST(PreparePhotoTest, FillCropsTheMiddleStretchKeepsAllFitSurroundsIt) {
    const std::vector<uint8_t> wide = test::EncodeJpeg(Bands(200, 100));
    const Rgb888 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

    // A square cut from the middle of 200 x 100 is columns 50 to 149, exactly the green half, so
    // even the squares near the left and right edges must be green.
    const Made fill = Prepare(wide, {100, 100, Framing::Fill});
    ASSERT_TRUE(fill.result);
    EXPECT_TRUE(test::Near(Around(fill.shown, 4, 50), green, 24)) << "the red quarter is cropped away";
    EXPECT_TRUE(test::Near(Around(fill.shown, 95, 50), green, 24)) << "the blue quarter is cropped away";

    // The whole width squeezed to 100 columns: red up to 24, green from 25 to 74, blue from 75.
    const Made stretch = Prepare(wide, {100, 100, Framing::Stretch});
    ASSERT_TRUE(stretch.result);
    EXPECT_TRUE(test::Near(Around(stretch.shown, 10, 50), red, 24));
    EXPECT_TRUE(test::Near(Around(stretch.shown, 50, 50), green, 24));
    EXPECT_TRUE(test::Near(Around(stretch.shown, 90, 50), blue, 24));

    // Fit: the photograph 100 x 50 in the middle, a dark blurred copy above and below.
    const Made fit = Prepare(wide, {100, 100, Framing::Fit});
    ASSERT_TRUE(fit.result);
    EXPECT_TRUE(test::Near(Around(fit.shown, 10, 50), red, 24));
    EXPECT_TRUE(test::Near(Around(fit.shown, 90, 50), blue, 24));
    // This square covers rows 3 to 12, while the photograph lies in rows 25 to 74, so only the
    // surround is measured. The bounds tell a dimmed green from plain black and from the
    // photograph's full 255.
    const Rgb888 above = Around(fit.shown, 50, 8, 10);
    EXPECT_GT(above.g, 40) << "a copy of the photograph, " << test::Describe(above);
    EXPECT_LT(above.g, 160) << "darkened, " << test::Describe(above);
}

TEST(PreparePhotoTest, APortraitThatFillWouldHalveIsFitted) {
    // Red at the top, blue at the bottom: Fill would show only the green middle.
    const Picture bands = Bands(200, 100);
    // Orientation 6 turns the stored 200 x 100 clockwise into 100 x 200, which brings the red left
    // end to the top. Filling 200 x 100 would show 50 of its 200 rows, a quarter, so the layout
    // falls back to Fit.
    const std::vector<uint8_t> tall = test::WithExifOrientation(test::EncodeJpeg(bands), 6);
    const Made made = Prepare(tall, {200, 100, Framing::Fill});
    ASSERT_TRUE(made.result);
    // The whole photograph, 50 x 100, in the middle.
    EXPECT_TRUE(test::Near(Around(made.shown, 100, 10), Rgb888{255, 0, 0}, 24)) << test::Describe(Around(made.shown, 100, 10));
    // Scaled to half, the green band lies in rows 25 to 74, with red above and blue below.
    EXPECT_TRUE(test::Near(Around(made.shown, 100, 50), Rgb888{0, 255, 0}, 24));
    EXPECT_TRUE(test::Near(Around(made.shown, 100, 90), Rgb888{0, 0, 255}, 24));
    // The photograph takes columns 75 to 124, so a square around x = 20 holds surround alone. The
    // three channels are summed because the blur may mix the bands: the sum must stay below an
    // average of 100 each, yet not be black.
    const Rgb888 side = Around(made.shown, 20, 50, 10);
    EXPECT_LT(int(side.r) + side.g + side.b, 3 * 100) << "the surround is darkened, " << test::Describe(side);
    EXPECT_GT(int(side.r) + side.g + side.b, 30) << "the surround is the photograph's colours, " << test::Describe(side);
}

TEST(PreparePhotoTest, LargeJpegsAreDecodedNoLargerThanTheTargetNeeds) {
    const std::vector<uint8_t> file = test::EncodeJpeg(test::Quadrants(2048, 1536), 80);
    // Calls the JPEG decoder itself, since the decoded size can no longer be seen once the photo
    // is laid out. 2048 x 1536 at an eighth is exactly 256 x 192.
    const Expected<DecodedPhoto> small = DecodeJpegPhoto(file, {256, 192, Framing::Fill});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 256);
    EXPECT_EQ(small->height, 192);
    // Filling 1000 x 700 needs 1000 x 750 of this photo. A quarter gives 512 columns, too few, and
    // half gives 1024 x 768, which is enough.
    const Expected<DecodedPhoto> larger = DecodeJpegPhoto(file, {1000, 700, Framing::Fill});
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->width, 1024) << "half size holds 1000 x 700";
    EXPECT_EQ(Prepare(file, {256, 192, Framing::Fill}).result, Expected<void>{});
}

TEST(PreparePhotoTest, CmykJpegsShowTheirColours) {
    // Adobe's way: inverted ink values, as Photoshop writes them.
    const Picture upright = test::Quadrants(64, 48);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on an encoding error, so the calls below need no
    // checks of their own.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of 0 libjpeg allocates the memory itself. Pointer and size are
    // final only after jpeg_finish_compress, and the caller frees the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 64;
    info.image_height = 48;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // Chooses its defaults by the input colour space, so in_color_space has to be set before it,
    // and the quality after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(64 * 4);
    while (info.next_scanline < 48) {
        for (int32_t x = 0; x < 64; ++x) {
            const Rgb888 c = upright.At(x, int32_t(info.next_scanline));
            // The largest channel becomes K and the inks are scaled up by it, so that ink * K /
            // 255 gives the colour back. Red gives inks 255, 0, 0 with K 255. For black K is 0,
            // and the inks are set to 0 rather than divided by it.
            const uint8_t k = std::max({c.r, c.g, c.b});  // inverted K: 255 - black
            auto ink = [k](uint8_t v) { return k == 0 ? uint8_t(0) : uint8_t(v * 255 / k); };
            row[size_t(x) * 4 + 0] = ink(c.r);
            row[size_t(x) * 4 + 1] = ink(c.g);
            row[size_t(x) * 4 + 2] = ink(c.b);
            row[size_t(x) * 4 + 3] = k;
        }
        JSAMPROW r = row.data();
        // Writing a row is what moves next_scanline on, and so ends the loop.
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // Copied while the buffer still exists; it is freed just below.
    const std::vector<uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    const Made made = Prepare(file, {64, 48, Framing::Stretch});
    ASSERT_TRUE(made.result) << made.result.error().Message();
    ExpectQuadrants(made.shown, 24);
}

std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// A JPEG whose frame header claims another size.
std::vector<uint8_t> ClaimingSize(std::vector<uint8_t> jpeg, int width, int height) {
    // Starts after the two bytes that open a JPEG and changes the first frame header found, FF C0
    // or FF C2. After the marker come two bytes of length and one of precision, so the height is
    // at +5 and the width at +7, high byte first: 65000 is FD E8. The loop's bound keeps these
    // offsets inside the file.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            break;
        }
    }
    return jpeg;
}

// An EXIF block as large as a segment can be: a directory claiming 65535
// entries, none of them the orientation.
std::vector<uint8_t> WithHugeExif(std::vector<uint8_t> jpeg) {
    // The length FF FF counts its own two bytes but not the marker, hence 2 + 0xFFFF bytes in all.
    // The filler makes every tag 0x1111, never the orientation's 0x0112. At 12 bytes an entry,
    // 65535 entries would take 786420 bytes, so a reader must stop at the segment's end and not
    // trust the count.
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF};
    segment.resize(2 + 0xFFFF, 0x11);
    // Goes right after the two opening bytes, before every other segment.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

TEST(PreparePhotoTest, HostileFilesAreRefusedWithAShortReason) {
    // The cut and altered files are all made from this one valid JPEG, so each differs from a good
    // file in one way.
    const std::vector<uint8_t> good = test::EncodeJpeg(test::Quadrants(64, 48), 90, true);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;  // nullptr: shown
    } cases[] = {
        {"empty", {}, "empty"},
        {"text named .jpg", Text("<html><body>Not Found</body></html>\n"), "not a picture"},
        {"a cut JPEG", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(good.size() * 6 / 10)), "damaged JPEG"},
        {"only a JPEG's first bytes", std::vector<uint8_t>(good.begin(), good.begin() + 3), "damaged JPEG"},
        {"a JPEG header claiming 65000 x 65000", ClaimingSize(good, 65000, 65000), "too large: 65000 x 65000"},
        {"a JPEG header claiming 0 x 0", ClaimingSize(good, 0, 0), "damaged JPEG"},
        {"a huge EXIF block", WithHugeExif(good), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Made made = Prepare(c.file, {64, 48, Framing::Fill});
        // The huge EXIF block is odd but does no harm to the picture, which must still be shown,
        // and upright.
        if (c.reason == nullptr) {
            ASSERT_TRUE(made.result) << made.result.error().Message();
            ExpectQuadrants(made.shown, 24);
            continue;
        }
        ASSERT_FALSE(made.result);
        const std::string& message = made.result.error().Message();
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // A reason has to fit on one line of a log or a screen, whatever the file held.
        EXPECT_LE(message.size(), 100u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(PreparePhotoTest, TargetsThatAreNoScreenAreRefused) {
    const std::vector<uint8_t> good = test::EncodeJpeg(test::Quadrants(16, 16));
    std::vector<uint16_t> pixels(100);
    // 10 x 11 needs 110 pixels, and 100 are given. These calls go to PreparePhoto directly,
    // because Prepare sizes the pixels to suit the target.
    EXPECT_FALSE(PreparePhoto(good, {10, 11, Framing::Fill}, pixels)) << "pixels of another size";
    // No pixels do match 0 x 0, so comparing the counts is not enough: an empty target has to be
    // refused for itself.
    EXPECT_FALSE(PreparePhoto(good, {0, 0, Framing::Fill}, {}));
    EXPECT_FALSE(PreparePhoto(good, {10, 10, Framing(7)}, pixels));
    // The same photo and pixels with a proper target succeed, so the refusals above come from the
    // targets.
    EXPECT_TRUE(PreparePhoto(good, {10, 10, Framing::Fit}, pixels));
}

}  // namespace
}  // namespace orrin
