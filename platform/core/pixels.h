#pragma once
// Pixel formats. The display holds RGB565 pixels (red in the top 5 bits);
// colours reach it by truncating each 8-bit channel, as the display did.

#include <cstdint>

namespace orrin {

struct Rgb888 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    constexpr bool operator==(const Rgb888&) const = default;
};

using Rgb565 = uint16_t;

constexpr Rgb565 ToRgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Rgb565>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr Rgb565 ToRgb565(Rgb888 c) { return ToRgb565(c.r, c.g, c.b); }

// Expands a 16-bit pixel to 8 bits a channel by repeating the top bits, so
// that white stays white and black stays black on screen.
constexpr Rgb888 FromRgb565(Rgb565 p) {
    const uint8_t r5 = (p >> 11) & 0x1F, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
    return Rgb888{static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
                  static_cast<uint8_t>((b5 << 3) | (b5 >> 2))};
}

static_assert(ToRgb565(255, 255, 255) == 0xFFFF);
static_assert(ToRgb565(205, 205, 205) == ToRgb565(204, 204, 204));
static_assert(FromRgb565(0xFFFF) == Rgb888{255, 255, 255});

}  // namespace orrin
