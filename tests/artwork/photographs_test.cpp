// The ten photographs: progressive JPEGs of one fixed layout, found by
// walking their marker segments, and their decoded sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artwork/picture_set.h"
#include "platform/imaging/jpeg_image.h"

namespace orrin {
namespace {

struct Segment {
    uint8_t marker;
    // Empty for the start and end markers, which have no length field.
    std::vector<uint8_t> body;  // after the length field
};

// Every marker of the file in order; entropy-coded data after a scan header
// is skipped up to the next marker that is neither stuffing nor a restart.
std::vector<Segment> Segments(std::span<const uint8_t> b) {
    std::vector<Segment> out;
    // The fatal ASSERT macros need a function returning void, so this one records failures and, on
    // a broken segment, leaves the loop with what it has gathered.
    EXPECT_TRUE(b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8);
    out.push_back({0xD8, {}});
    size_t at = 2;
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) {
            ADD_FAILURE() << "expected a marker at " << at;
            break;
        }
        const uint8_t marker = b[at + 1];
        at += 2;
        // The end marker has no length to read, and since at is already past it, at must equal the
        // file size.
        if (marker == 0xD9) {
            out.push_back({marker, {}});
            EXPECT_EQ(at, b.size()) << "bytes after the end marker";
            break;
        }
        if (at + 2 > b.size()) break;
        // The length is big-endian and includes its own two bytes, so a value below 2 is invalid.
        // Bytes 00 10 give 16, which leaves a body of 14 bytes starting at at + 2.
        const size_t length = size_t{b[at]} << 8 | b[at + 1];
        if (length < 2 || at + length > b.size()) {
            ADD_FAILURE() << "segment runs past the end";
            break;
        }
        out.push_back({marker, std::vector<uint8_t>(b.begin() + static_cast<ptrdiff_t>(at + 2),
                                                    b.begin() + static_cast<ptrdiff_t>(at + length))});
        at += length;
        if (marker == 0xDA) {
            // FF 00 is a stuffed data byte and FF D0 to FF D7 are restarts; another pair starting
            // with FF stops the skip, with at on the FF that the outer loop expects.
            while (at + 1 < b.size() && !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7))) {
                ++at;
            }
        }
    }
    return out;
}

int Count(const std::vector<Segment>& segments, uint8_t marker) {
    int n = 0;
    for (const auto& s : segments) n += s.marker == marker;
    return n;
}

// Image2 is three pixels wider than the other photographs.
int ExpectedWidth(int index) { return index == 2 ? 1027 : 1024; }

class Photograph : public ::testing::TestWithParam<int> {
protected:
    std::string Name() const { return "Image" + std::to_string(GetParam()); }
    std::span<const uint8_t> Bytes() const { return SaverComponentBytes(Name()); }
};

TEST_P(Photograph, HasTheProgressiveLayoutAndNothingElse) {
    const auto segments = Segments(Bytes());
    // Must be fatal, because segments[1] is read next.
    ASSERT_GE(segments.size(), 3u);

    ASSERT_EQ(segments[1].marker, 0xE0) << "JFIF header right after the start";
    const auto& jfif = segments[1].body;
    ASSERT_GE(jfif.size(), 14u);
    // The explicit length of 5 keeps the closing zero byte, which a string built from the plain
    // literal would lose.
    EXPECT_EQ(std::string(jfif.begin(), jfif.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(jfif[5], 1);                                  // version 1.01
    EXPECT_EQ(jfif[6], 1);
    EXPECT_EQ(jfif[7], 1);                                  // dots per inch
    EXPECT_EQ(jfif[8] << 8 | jfif[9], 72);
    EXPECT_EQ(jfif[10] << 8 | jfif[11], 72);

    int tables = 0;
    for (const auto& s : segments) {
        if (s.marker != 0xDB) continue;
        // One segment may hold several tables, each an info byte followed by 64 entries of one or
        // two bytes, depending on the high four bits. Two 8-bit tables in one body of 130 bytes
        // take at through 0 and 65 to 130.
        for (size_t at = 0; at < s.body.size(); at += 1 + ((s.body[at] >> 4) ? 128 : 64)) ++tables;
    }
    EXPECT_EQ(tables, 2) << "quantisation tables";

    EXPECT_EQ(Count(segments, 0xC2), 1) << "one progressive frame";
    // C4, C8 and CC are left out because they do not mark frames.
    for (uint8_t sof : {0xC0, 0xC1, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}) {
        EXPECT_EQ(Count(segments, sof), 0) << std::hex << int{sof};
    }
    for (const auto& s : segments) {
        if (s.marker != 0xC2) continue;
        // Six fixed bytes and three for each of three components make 15. Bytes 7, 10 and 13 hold
        // the sampling factors: 2 x 2 for the first component and 1 x 1 for the others, so colour
        // has half the resolution both ways.
        ASSERT_EQ(s.body.size(), 15u);
        EXPECT_EQ(s.body[0], 8) << "sample precision";
        EXPECT_EQ(s.body[1] << 8 | s.body[2], 768);
        EXPECT_EQ(s.body[3] << 8 | s.body[4], ExpectedWidth(GetParam()));
        EXPECT_EQ(s.body[5], 3) << "components";
        EXPECT_EQ(s.body[7], 0x22);
        EXPECT_EQ(s.body[10], 0x11);
        EXPECT_EQ(s.body[13], 0x11);
    }
    EXPECT_EQ(Count(segments, 0xDA), 10) << "scans";
    EXPECT_EQ(Count(segments, 0xDD), 0) << "restart interval";
    EXPECT_EQ(Count(segments, 0xFE), 0) << "comment";
    for (int app = 0xE0; app <= 0xEF; ++app) {
        EXPECT_EQ(Count(segments, static_cast<uint8_t>(app)), app == 0xE0 ? 1 : 0) << std::hex << app;
    }
    EXPECT_EQ(segments.back().marker, 0xD9);
}

// The size is checked twice, as the image object reports it and on the decoded pixels.
TEST_P(Photograph, DecodesAtItsStatedSize) {
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(Bytes());
    EXPECT_EQ(jpeg.Width(), ExpectedWidth(GetParam()));
    EXPECT_EQ(jpeg.Height(), 768);
    const RgbImage& image = jpeg.Decoded();
    EXPECT_EQ(image.width, ExpectedWidth(GetParam()));
    EXPECT_EQ(image.height, 768);
}

// The end of Range is exclusive, so this runs Image1 to Image10.
INSTANTIATE_TEST_SUITE_P(All, Photograph, ::testing::Range(1, 11),
                         [](const auto& info) { return "Image" + std::to_string(info.param); });

TEST(Photographs, TogetherAboutOnePointTwoMegabytes) {
    size_t total = 0;
    for (int i = 1; i <= 10; ++i) total += SaverComponentBytes("Image" + std::to_string(i)).size();
    // The bounds leave 150,000 bytes either side of 1.2 million, so single pictures may change a
    // little.
    EXPECT_GT(total, 1'050'000u);
    EXPECT_LT(total, 1'350'000u);
}

}  // namespace
}  // namespace orrin
