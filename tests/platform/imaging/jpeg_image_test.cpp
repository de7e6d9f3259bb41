// TJPEGImage: decoding baseline and progressive pictures from memory, and
// turning every decoder failure into EInvalidGraphic (the sanitizer build
// also checks that nothing leaks on those paths).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/core/exception.h"
#include "platform/imaging/jpeg_image.h"

namespace orrin {
namespace {

// A picture with four flat quadrants (red, green, blue, white), so decoded
// colours can be checked away from the block edges.
std::vector<uint8_t> EncodeQuadrants(int width, int height, bool progressive) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
            p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

size_t FindMarker(const std::vector<uint8_t>& bytes, uint8_t marker) {
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == marker) return i;
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}

bool Near(Rgb888 c, int r, int g, int b) {
    return std::abs(c.r - r) < 12 && std::abs(c.g - g) < 12 && std::abs(c.b - b) < 12;
}

class JpegDecoding : public ::testing::TestWithParam<bool> {};

TEST_P(JpegDecoding, DecodesFullSizeWithColoursInPlace) {
    const auto bytes = EncodeQuadrants(67, 45, GetParam());  // sizes not multiples of the block size
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(bytes);
    EXPECT_EQ(jpeg.Width(), 67);
    EXPECT_EQ(jpeg.Height(), 45);
    const RgbImage& image = jpeg.Decoded();
    ASSERT_EQ(image.width, 67);
    ASSERT_EQ(image.height, 45);
    ASSERT_EQ(image.pixels.size(), 67u * 45u);
    EXPECT_TRUE(Near(image.At(8, 8), 255, 0, 0));
    EXPECT_TRUE(Near(image.At(58, 8), 0, 255, 0));
    EXPECT_TRUE(Near(image.At(8, 38), 0, 0, 255));
    EXPECT_TRUE(Near(image.At(58, 38), 255, 255, 255));
    EXPECT_EQ(&jpeg.Decoded(), &image);  // decoded once and kept
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, JpegDecoding, ::testing::Bool());

TEST(JpegImage, KeepsItsOwnCopyOfTheCompressedBytes) {
    auto bytes = EncodeQuadrants(32, 32, true);
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(bytes);
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    EXPECT_EQ(jpeg.Decoded().width, 32);
}

TEST(JpegImage, EmptyImageRefusesToDecode) {
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_THROW(jpeg.Decoded(), EInvalidGraphic);
}

struct Damage {
    const char* name;
    std::vector<uint8_t> (*apply)(std::vector<uint8_t>);
};

std::vector<uint8_t> CutInHalf(std::vector<uint8_t> b) { b.resize(b.size() / 2); return b; }
std::vector<uint8_t> DropEndMarker(std::vector<uint8_t> b) { b.resize(b.size() - 2); return b; }
std::vector<uint8_t> CutAfterFirstScan(std::vector<uint8_t> b) {
    b.resize(FindMarker(b, 0xDA) + 40);
    return b;
}
std::vector<uint8_t> BadSamplePrecision(std::vector<uint8_t> b) {
    b[FindMarker(b, 0xC2) + 4] = 7;
    return b;
}
std::vector<uint8_t> ZeroComponents(std::vector<uint8_t> b) {
    b[FindMarker(b, 0xC2) + 9] = 0;
    return b;
}
std::vector<uint8_t> StrayRestartMarker(std::vector<uint8_t> b) {
    const size_t at = FindMarker(b, 0xDA) + 30;
    b[at] = 0xFF;
    b[at + 1] = 0xD3;
    return b;
}
std::vector<uint8_t> HuffmanTableOverflow(std::vector<uint8_t> b) {
    const size_t at = FindMarker(b, 0xC4);
    for (size_t i = 0; i < 16; ++i) b[at + 5 + i] = 0xFF;  // code counts beyond what the table can hold
    return b;
}
std::vector<uint8_t> NotAJpeg(std::vector<uint8_t>) {
    const std::string text = "BM this is no picture at all";
    return {text.begin(), text.end()};
}
std::vector<uint8_t> OnlyStartMarker(std::vector<uint8_t>) { return {0xFF, 0xD8}; }
std::vector<uint8_t> Nothing(std::vector<uint8_t>) { return {}; }

class DamagedJpeg : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJpeg, RaisesInvalidGraphic) {
    const auto bytes = GetParam().apply(EncodeQuadrants(64, 48, true));
    // Whether the damage shows in the header or only while decoding, it must
    // end in EInvalidGraphic with a message, never in an exit.
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(bytes);
        jpeg.Decoded();
        FAIL() << "no error raised";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos) << e.what();
    }
    EXPECT_THROW(DecodeJpeg(bytes), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedJpeg,
    ::testing::Values(Damage{"CutInHalf", CutInHalf}, Damage{"DropEndMarker", DropEndMarker},
                      Damage{"CutAfterFirstScan", CutAfterFirstScan}, Damage{"BadSamplePrecision", BadSamplePrecision},
                      Damage{"ZeroComponents", ZeroComponents}, Damage{"StrayRestartMarker", StrayRestartMarker},
                      Damage{"HuffmanTableOverflow", HuffmanTableOverflow}, Damage{"NotAJpeg", NotAJpeg},
                      Damage{"OnlyStartMarker", OnlyStartMarker}, Damage{"Nothing", Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture decoded ahead goes to the next decode of equal bytes, wherever
// they lie, and never to a decode of other bytes, even of the same length; a
// failure there is raised by the decode that asks for the picture.
TEST(JpegImage, APictureDecodedAheadGoesOnlyToItsOwnBytes) {
    static const std::vector<uint8_t> picture = EncodeQuadrants(67, 45, true);  // must outlive the slot
    static const std::vector<uint8_t> other = [] {
        std::vector<uint8_t> b = picture;
        b[FindMarker(b, 0xDB) + 5] += 1;  // the first quantization step: the same length, other colours
        return b;
    }();
    static const std::vector<uint8_t> damaged = CutInHalf(picture);
    const RgbImage fresh = DecodeJpeg(picture);
    const RgbImage freshOther = DecodeJpeg(other);
    ASSERT_NE(fresh.pixels, freshOther.pixels);

    DecodeJpegAhead(picture);
    EXPECT_EQ(DecodeJpeg(other).pixels, freshOther.pixels) << "other bytes were given the picture decoded ahead";
    TJPEGImage copy;  // equal bytes in a copy of their own
    copy.LoadFromMemory(picture);
    EXPECT_EQ(copy.Decoded().pixels, fresh.pixels);
    EXPECT_EQ(DecodeJpeg(picture).pixels, fresh.pixels) << "decoded afresh";

    DecodeJpegAhead(damaged);
    EXPECT_THROW(DecodeJpeg(damaged), EInvalidGraphic);
}

TEST(JpegImage, FailedLoadLeavesTheImageEmpty) {
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(EncodeQuadrants(16, 16, false));
    EXPECT_THROW(jpeg.LoadFromMemory(NotAJpeg({})), EInvalidGraphic);
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 0);
    EXPECT_THROW(jpeg.Decoded(), EInvalidGraphic);
}

}  // namespace
}  // namespace orrin
