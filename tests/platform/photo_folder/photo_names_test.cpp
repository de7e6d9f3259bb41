#include "platform/photo_folder/photo_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orrin {
namespace {

TEST(PhotoNames, PhotosAreKnownByTheirExtensionInAnyCase) {
    const struct {
        const char* name;
        bool photo;
    } cases[] = {
        {"a.jpg", true},       {"A.JPG", true},     {"b.Jpeg", true},   {"c.png", true},  {"d.webp", true},
        {"e.bmp", true},       {"f.tif", true},     {"g.TIFF", true},   {"h.gif", true},  {"i.heic", true},
        {"j.avif", true},      {"k.jfif", true},    {"x.jpg.txt", false}, {"jpg", false}, {".jpg", false},
        {"notes.txt", false},  {"raw.cr2", false},  {"a.jpgx", false},  {"a.", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPhotoName(c.name), c.photo) << c.name;
}

TEST(PhotoNames, NaturalOrderTakesNumbersAsNumbers) {
    const std::vector<std::string> sorted = {
        "IMG_1.jpg", "img_2.jpg", "IMG_10.jpg", "img_10a.jpg", "img_100.jpg",  // numbers, case aside
        "photo", "photo1", "photo01", "photo001", "photo2",                     // shorter first, then fewer zeros
        "x99999999999999999999999", "x100000000000000000000000",               // past any integer type
        "\xc3\xa9t\xc3\xa9",                                                     // beyond ASCII: by its bytes
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t j = 0; j < sorted.size(); ++j) {
            EXPECT_EQ(NaturalLess(sorted[i], sorted[j]), i < j) << sorted[i] << " / " << sorted[j];
        }
    }
    // Names that differ only in case still have an order, the same both ways round.
    EXPECT_NE(NaturalLess("A.jpg", "a.jpg"), NaturalLess("a.jpg", "A.jpg"));
}

TEST(PhotoNames, PrintedNamesAreEscapedWhereTheyAreNoText) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"summer.jpg", "summer.jpg"},
        {"\xe5\xa4\x8f.jpg", "\xe5\xa4\x8f.jpg"},                    // UTF-8 stays
        {"caf\xe9.jpg", "caf\\xe9.jpg"},                               // Latin-1
        {"a\nb\x1b[2J.jpg", "a\\x0ab\\x1b[2J.jpg"},                    // control characters
        {"\xc2\x9b" "31m.jpg", "\\xc2\\x9b31m.jpg"},                   // a C1 control in UTF-8
        {"\xed\xa0\x80.jpg", "\\xed\\xa0\\x80.jpg"},                   // a surrogate
        {"\xc0\xaf.jpg", "\\xc0\\xaf.jpg"},                            // an overlong slash
        {"cut\xe5\xa4", "cut\\xe5\\xa4"},                              // cut short at the end
    };
    for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
    const std::string shown = ShownName(std::string(1000, 'a'));
    EXPECT_LT(shown.size(), 200u);
    EXPECT_TRUE(shown.ends_with("..."));
}

}  // namespace
}  // namespace orrin
