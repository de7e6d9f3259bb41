#pragma once
// The last step to the display's 16-bit pixels: ordered dithering with an
// 8 x 8 Bayer matrix. Each channel is placed between the two 5-6-5 levels
// around it as the screen shows them (the top bits repeated below), and the
// matrix picks the upper level in as many of 64 places as the value lies
// toward it, so that any 8 x 8 square averages to the value to within 1/64 of
// a step: a smooth sky shows no bands, and the pattern is fixed to the
// screen, so it does not crawl as the petals fall over it.

#include <cstdint>
#include <span>

#include "platform/photos/resampler.h"

namespace orrin {

class DitherWriter final : public RowSink {
public:
    // `pixels` is the whole target, `width` pixels a row.
    DitherWriter(std::span<uint16_t> pixels, int32_t width) : pixels_(pixels), width_(width) {}
    void Put(int32_t x, int32_t y, const uint16_t* rgb, int32_t count) override;

private:
    std::span<uint16_t> pixels_;
    int32_t width_;
};

// One pixel, for tests: `r`, `g` and `b` in sixteenths of a level.
uint16_t DitherPixel(int32_t x, int32_t y, uint16_t r, uint16_t g, uint16_t b);

}  // namespace orrin
