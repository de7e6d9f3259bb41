#pragma once
// Resampling a photograph onto the screen's device pixels, upright: area
// averaging along an axis that shrinks, a Lanczos filter (three lobes) along
// one that grows. Two passes with 16-bit intermediate values: along the
// stored rows first, then across them, so that the photograph is read once,
// row by row, and only as many intermediate rows are kept as one output line
// takes (turning the picture costs no copy of it).

#include <cstdint>

#include "platform/photos/decoded_photo.h"
#include "platform/photos/photo_layout.h"

namespace orrin {

// Channel values reach the sink in sixteenths of a level, 0 to 4080, so that
// dithering can place what lies between two 5-6-5 levels.
inline constexpr int32_t kSixteenthsMax = 255 * 16;

class RowSink {
public:
    virtual ~RowSink() = default;
    // `count` pixels (red, green, blue each) of target row `y`, from column `x` on.
    virtual void Put(int32_t x, int32_t y, const uint16_t* rgb, int32_t count) = 0;
};

// Fills the rectangle of `layout` with the part of the photograph it names.
// Throws std::bad_alloc when its buffers cannot be had.
void ResamplePhoto(const DecodedPhoto& photo, const PhotoLayout& layout, RowSink& sink);

}  // namespace orrin
