// The picture set is found inside the executable by component name, with no
// file and no setting involved.
#include <gtest/gtest.h>

#include <string>

#include "artwork/picture_set.h"
#include "platform/core/exception.h"
#include "platform/imaging/resources.h"

namespace orrin {
namespace {

// The size is compared first, so bytes shorter than the prefix give false and are not read past
// their end.
bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

TEST(PictureSet, EverySaverComponentIsEmbeddedInItsFormat) {
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "Image" + std::to_string(i);
        EXPECT_TRUE(StartsWith(SaverComponentBytes(name), {0xFF, 0xD8, 0xFF})) << name;
    }
    for (const char* name : {"Imagem", "kaede0", "kaede1", "kaede2"}) {
        EXPECT_TRUE(StartsWith(SaverComponentBytes(name), {'B', 'M'})) << name;
    }
    // The dialog has its own Image1, a bitmap, while the saver's component of that name is a JPEG.
    EXPECT_TRUE(StartsWith(DialogComponentBytes("Image1"), {'B', 'M'}));
}

TEST(PictureSet, BytesAreHandedOutInPlace) {
    // Equal addresses from two calls show that no fresh copy is made for each caller.
    EXPECT_EQ(SaverComponentBytes("kaede1").data(), SaverComponentBytes("kaede1").data());
    EXPECT_NE(SaverComponentBytes("Image1").data(), DialogComponentBytes("Image1").data());
}

TEST(PictureSet, UnknownNamesRaiseInvalidGraphic) {
    // Near misses in number, case, trailing space and extension: a name has to match exactly.
    for (const char* name : {"", "Image0", "Image11", "image1", "Image1 ", "kaede3", "banner", "Imagem.bmp"}) {
        EXPECT_THROW(SaverComponentBytes(name), EInvalidGraphic) << '"' << name << '"';
    }
    // The first three exist in the saver's set, which the dialog lookup must not fall back on.
    for (const char* name : {"Image2", "Imagem", "kaede0", ""}) {
        EXPECT_THROW(DialogComponentBytes(name), EInvalidGraphic) << '"' << name << '"';
    }
}

TEST(PictureSet, MissingResourceRaisesInvalidGraphic) {
    // Looking up by component name and by resource path must lead to the same memory.
    EXPECT_EQ(ResourceBytes(":/artwork/kaede0.bmp").data(), SaverComponentBytes("kaede0").data());
    EXPECT_THROW(ResourceBytes(":/artwork/kaede9.bmp"), EInvalidGraphic);
    EXPECT_THROW(ResourceBytes(""), EInvalidGraphic);
}

}  // namespace
}  // namespace orrin
