// ReadBmp: the three uncompressed kinds in both row orders, and a table of
// malformed files that must all raise EInvalidGraphic without reading past
// the data (the sanitizer build watches the bounds).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/imaging/bmp_reader.h"

namespace orrin {
namespace {

// Builds a bitmap file from fields that each case may spoil.
struct BmpLayout {
    int32_t width = 3;
    // A negative height stands for rows stored from the top down.
    int32_t height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint16_t planes = 1;
    uint32_t infoSize = 40;
    uint32_t colorsUsed = 0;    // 8 bits: entries written (0 = 256)
    int64_t offsetDelta = 0;    // added to the true pixel offset
    int64_t sizeDelta = 0;      // bytes added to (or cut from) the end
    uint8_t fillIndex = 1;      // 8 bits: the index every pixel gets, when not patterned
    bool patterned = true;
};

// Writes the lowest byte first, as the format requires: 0x0102 in two bytes becomes 02 01.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Pixel (x, y) counted from the top has colour (10x + y, 100 + y, 200 - x).
Rgb888 Expected(int x, int y) {
    return Rgb888{static_cast<uint8_t>(10 * x + y), static_cast<uint8_t>(100 + y), static_cast<uint8_t>(200 - x)};
}

// Writes the fields as given, even impossible ones, so a case can spoil one field and leave the
// rest consistent. The two deltas change the stored offset and the final length, but not the size
// fields.
std::vector<uint8_t> Build(const BmpLayout& s) {
    const bool topDown = s.height < 0;
    const int32_t rows = topDown ? -s.height : s.height;
    const uint32_t palette = s.bits == 8 ? (s.colorsUsed ? s.colorsUsed : 256) : 0;
    // Rows are rounded up to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes with 3 of padding. A width of zero or less still gets rows of 4 bytes.
    const uint32_t stride = s.width > 0 ? (static_cast<uint32_t>(s.width) * s.bits + 31) / 32 * 4 : 4;
    const uint32_t offset = 14 + s.infoSize + palette * 4;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put(b, offset + stride * static_cast<uint32_t>(rows), 4);
    Put(b, 0, 4);
    // A negative sum wraps in the cast: 54 - 60 is stored as 4294967290.
    Put(b, static_cast<uint32_t>(offset + s.offsetDelta), 4);
    Put(b, s.infoSize, 4);
    Put(b, static_cast<uint32_t>(s.width), 4);
    Put(b, static_cast<uint32_t>(s.height), 4);
    Put(b, s.planes, 2);
    Put(b, s.bits, 2);
    Put(b, s.compression, 4);
    Put(b, stride * static_cast<uint32_t>(rows), 4);
    Put(b, 2834, 4);
    Put(b, 2834, 4);
    Put(b, s.colorsUsed, 4);
    Put(b, 0, 4);
    while (b.size() < 14 + s.infoSize) b.push_back(0);
    for (uint32_t i = 0; i < palette; ++i) {  // entry i: blue i, green 255 - i, red i / 2
        b.push_back(static_cast<uint8_t>(i));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i / 2));
        b.push_back(0);
    }
    for (int32_t fileRow = 0; fileRow < rows; ++fileRow) {
        // Bottom-up files begin with the last row: of two rows, file row 0 is y = 1.
        const int32_t y = topDown ? fileRow : rows - 1 - fileRow;
        const size_t start = b.size();
        for (int32_t x = 0; x < s.width; ++x) {
            const Rgb888 c = Expected(x, y);
            if (s.bits == 8) {
                // Neighbouring pixels and rows get different indices, so a shifted column or a
                // swapped row shows up.
                b.push_back(s.patterned ? static_cast<uint8_t>((x + 2 * y) % palette) : s.fillIndex);
            } else {
                // The file stores blue first, the reverse of the order in Rgb888's initialisers.
                b.push_back(c.b);
                b.push_back(c.g);
                b.push_back(c.r);
                if (s.bits == 32) b.push_back(0xEE);  // the ignored byte
            }
        }
        while (b.size() - start < stride) b.push_back(0xAB);  // padding must not be read as pixels
    }
    // Applied last, so a cut takes pixel bytes first and reaches the palette or header only when
    // it is large enough.
    if (s.sizeDelta < 0) b.resize(b.size() - static_cast<size_t>(-s.sizeDelta));
    if (s.sizeDelta > 0) b.resize(b.size() + static_cast<size_t>(s.sizeDelta), 0);
    return b;
}

struct GoodCase {
    const char* name;
    BmpLayout layout;
};

class ReadsBitmap : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ReadsBitmap, PixelsLandTopRowFirst) {
    const BmpLayout& layout = GetParam().layout;
    const RgbImage image = ReadBmp(Build(layout));
    const int32_t rows = layout.height < 0 ? -layout.height : layout.height;
    ASSERT_EQ(image.width, layout.width);
    ASSERT_EQ(image.height, rows);
    // Must follow the same rule as Build, where 0 stands for 256 entries, or the expected indices
    // drift from those written.
    const uint32_t palette = layout.colorsUsed ? layout.colorsUsed : 256;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            Rgb888 want = Expected(x, y);
            if (layout.bits == 8) {
                const auto i = static_cast<uint8_t>((x + 2 * y) % palette);
                // Entry i as Build writes it, here in red, green, blue order: index 3 is (1, 252,
                // 3).
                want = Rgb888{static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i), i};
            }
            EXPECT_EQ(image.At(x, y), want) << "at " << x << "," << y;
        }
    }
}

// The widths give 24-bit and 8-bit rows padding, while 32-bit rows need none. An info header of
// 124 bytes moves the palette and pixels, so a reader that assumes 40 fails. The names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadsBitmap,
    ::testing::Values(GoodCase{"Bits24BottomUpPadded", {.width = 3, .height = 2, .bits = 24}},
                      GoodCase{"Bits24TopDown", {.width = 5, .height = -3, .bits = 24}},
                      GoodCase{"Bits32BottomUp", {.width = 3, .height = 4, .bits = 32}},
                      GoodCase{"Bits32TopDown", {.width = 2, .height = -2, .bits = 32}},
                      GoodCase{"Bits8FullPalettePadded", {.width = 5, .height = 3, .bits = 8}},
                      GoodCase{"Bits8ShortPaletteTopDown", {.width = 7, .height = -2, .bits = 8, .colorsUsed = 3}},
                      GoodCase{"LongerInfoHeader", {.width = 4, .height = 2, .bits = 24, .infoSize = 124}},
                      GoodCase{"TrailingBytes", {.width = 3, .height = 2, .bits = 32, .sizeDelta = 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, HeaderReportsResolutionAndLayout) {
    const BmpHeader header = ReadBmpHeader(Build({.width = 5, .height = -3, .bits = 8, .colorsUsed = 16}));
    EXPECT_EQ(header.width, 5);
    // The height comes back positive, with its sign moved into topDown.
    EXPECT_EQ(header.height, 3);
    EXPECT_TRUE(header.topDown);
    EXPECT_EQ(header.bitsPerPixel, 8);
    EXPECT_EQ(header.paletteSize, 16u);
    // Five one-byte pixels, padded to a multiple of four.
    EXPECT_EQ(header.rowStride, 8u);
    EXPECT_EQ(header.xPixelsPerMetre, 2834);
}

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Takes its own copy, so the caller's good file stays intact and calls can be nested.
std::vector<uint8_t> WithByte(std::vector<uint8_t> b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

std::vector<BadCase> BadCases() {
    // 78 bytes: 54 of headers and two rows of 12. Cutting it to 53 leaves the headers one byte
    // short.
    const auto good = Build({});
    // Height occupies bytes 22 to 25. Its lowest value is patched in afterwards because Build
    // would have to negate it, which overflows. HugeSize sets the third byte of both sides, giving
    // 8323075 by 8323074 pixels, whose byte count overflows 32 bits. PalettePastEnd keeps 86 of
    // 1086 bytes, enough for 8 of 256 entries. IndexPastPalette uses index 2 with entries 0 and 1,
    // the first value out of range.
    return {
        {"Empty", {}},
        {"ShorterThanHeaders", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"WrongMagic", WithByte(good, 0, 'X')},
        {"CoreHeader", Build({.infoSize = 12})},
        {"InfoHeaderPastEnd", Build({.infoSize = 4000, .sizeDelta = -3900})},
        {"SixteenBits", Build({.bits = 16})},
        {"FourBits", Build({.bits = 4})},
        {"RunLengthCompressed", Build({.bits = 8, .compression = 1})},
        {"BitFields", Build({.bits = 32, .compression = 3})},
        {"TwoPlanes", Build({.planes = 2})},
        {"ZeroWidth", Build({.width = 0})},
        {"NegativeWidth", Build({.width = -3})},
        {"ZeroHeight", Build({.height = 0})},
        {"MostNegativeHeight", WithByte(WithByte(WithByte(WithByte(good, 22, 0), 23, 0), 24, 0), 25, 0x80)},
        {"HugeSize", WithByte(WithByte(good, 20, 0x7F), 24, 0x7F)},
        {"PixelsOneByteShort", Build({.sizeDelta = -1})},
        {"OffsetPastEnd", Build({.offsetDelta = 1000})},
        {"OffsetInsideHeader", Build({.offsetDelta = -60})},
        {"PaletteTooLong", Build({.bits = 8, .colorsUsed = 300})},
        {"PalettePastEnd", Build({.bits = 8, .sizeDelta = -1000})},
        {"IndexPastPalette", Build({.bits = 8, .colorsUsed = 2, .fillIndex = 2, .patterned = false})},
    };
}

class RejectsBitmap : public ::testing::TestWithParam<BadCase> {};

TEST_P(RejectsBitmap, RaisesInvalidGraphic) {
    // Another exception type fails as well, such as an allocation error from sizing the image
    // before checking its dimensions against the data.
    EXPECT_THROW(ReadBmp(GetParam().bytes), EInvalidGraphic);
}

INSTANTIATE_TEST_SUITE_P(Malformed, RejectsBitmap, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin
