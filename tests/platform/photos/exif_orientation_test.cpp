// The orientation tag read from EXIF blocks as cameras and editors write
// them, and nothing read outside a damaged one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/photos/exif_orientation.h"
#include "tests/platform/photos/photo_files.h"

namespace orrin {
namespace {

// ExifBlock starts straight at the byte order mark, so the first read is of a bare block. The
// second has the six bytes "Exif", 0, 0 put in front, as they stand in a JPEG's APP1 segment.
TEST(ExifOrientationTest, ReadsTheTagInEitherByteOrderWithOrWithoutHeader) {
    for (int value = 1; value <= 8; ++value) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "value " << value << (bigEndian ? " MM" : " II"));
            std::vector<uint8_t> block = test::ExifBlock(value, bigEndian);
            EXPECT_EQ(ReadExifOrientation(block), static_cast<Orientation>(value));
            block.insert(block.begin(), {'E', 'x', 'i', 'f', 0, 0});
            EXPECT_EQ(ReadExifOrientation(block), static_cast<Orientation>(value));
        }
    }
}

TEST(ExifOrientationTest, DamagedBlocksAreUpright) {
    const std::vector<uint8_t> good = test::ExifBlock(6, false);
    // Guards the cases below. Were the intact block read as upright too, each damaged one would
    // pass without showing anything.
    ASSERT_EQ(ReadExifOrientation(good), Orientation::TurnedLeft);
    // Overwrites bytes of a little-endian block: the directory's offset is at 4, the entry count
    // at 8, and the orientation entry at 22, with its type at 24 and its value at 30.
    auto patched = [](size_t at, std::vector<uint8_t> bytes, std::vector<uint8_t> b = test::ExifBlock(6, false)) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<ptrdiff_t>(at));
        return b;
    };
    // The nested patch turns tag 0x0112 into 0x0113, so no entry matches and a reader goes on into
    // the 65535 claimed ones. The cut at 26 keeps the entry's tag and type but loses its count and
    // value.
    const struct {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"empty", {}},
        {"byte order unknown", patched(0, {'X', 'X'})},
        {"not 42", patched(2, {43, 0})},
        {"directory past the end", patched(4, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"entries counted past the end, none of them the tag", patched(8, {0xFF, 0xFF}, patched(22, {0x13, 0x01}))},
        {"cut inside the orientation entry", std::vector<uint8_t>(good.begin(), good.begin() + 26)},
        {"value 0", patched(30, {0, 0})},
        {"value 9", patched(30, {9, 0})},
        {"tag typed as text", patched(24, {2, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadExifOrientation(c.block), Orientation::Upright);
    }
}

}  // namespace
}  // namespace orrin
