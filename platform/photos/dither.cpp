/*
 * Turns colours in sixteenths into dithered 5-6-5 pixels. MakeSteps builds one table for 5 bits
 * and one for 6 at compile time; Pixel then needs one lookup and one comparison a channel, with
 * the matrix entry for the pixel's place on the screen as the threshold.
 */
#include "platform/photos/dither.h"

#include <array>

namespace orrin {
namespace {

constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// For every value in sixteenths: the level below it (in the top bits) and how
// far it lies toward the next level, in 64ths (0 to 64).
struct Steps {
    std::array<uint16_t, kSixteenthsMax + 1> entry{};
};

constexpr Steps MakeSteps(int bits) {
    Steps steps;
    const int top = (1 << bits) - 1;
    // Repeats the top bits below, so level 31 of 5 bits shows as 248 | 7 = 255.
    auto shown = [bits](int q) { return (q << (8 - bits)) | (q >> (2 * bits - 8)); };  // what the screen shows
    int q = 0;
    for (int v = 0; v <= kSixteenthsMax; ++v) {
        while (q < top && shown(q + 1) * 16 <= v) ++q;
        int toward = 0;
        if (q < top) {
            const int span = (shown(q + 1) - shown(q)) * 16;
            // For 5 bits, value 32 lies between 0 and 128, so toward is (2048 + 64) / 128 = 16,
            // and thresholds 0 to 15 pick the upper level.
            toward = ((v - shown(q) * 16) * 64 + span / 2) / span;
        }
        // Rounding can bring toward to 64, which is why it gets seven bits.
        steps.entry[static_cast<size_t>(v)] = static_cast<uint16_t>(q << 7 | toward);
    }
    return steps;
}

constexpr Steps kFive = MakeSteps(5);
constexpr Steps kSix = MakeSteps(6);

inline uint16_t Level(const Steps& steps, uint16_t value, uint8_t threshold) {
    const uint16_t e = steps.entry[value];
    // The top level has toward 0, which exceeds no threshold, so the sum cannot overflow its
    // field.
    return static_cast<uint16_t>((e >> 7) + ((e & 0x7F) > threshold ? 1 : 0));
}

inline uint16_t Pixel(uint8_t threshold, uint16_t r, uint16_t g, uint16_t b) {
    return static_cast<uint16_t>(Level(kFive, r, threshold) << 11 | Level(kSix, g, threshold) << 5 |
                                 Level(kFive, b, threshold));
}

}  // namespace

uint16_t DitherPixel(int32_t x, int32_t y, uint16_t r, uint16_t g, uint16_t b) {
    return Pixel(kBayer[y & 7][x & 7], r, g, b);
}

void DitherWriter::Put(int32_t x, int32_t y, const uint16_t* rgb, int32_t count) {
    uint16_t* out = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    const uint8_t* row = kBayer[y & 7];
    // The column comes from the target's x, so separately written strips share one unbroken
    // pattern.
    for (int32_t i = 0; i < count; ++i, rgb += 3) out[i] = Pixel(row[(x + i) & 7], rgb[0], rgb[1], rgb[2]);
}

}  // namespace orrin
