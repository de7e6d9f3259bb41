#pragma once
// A photograph as its decoder gives it: rows as the file stores them (not yet
// turned upright), red, green and blue in the first three bytes of every
// pixel. Transparency is already laid over black; a fourth byte, where there
// is one, means nothing.

#include <cstddef>
#include <cstdint>

#include "platform/core/error.h"
#include "platform/memory/large_block.h"
#include "platform/photos/orientation.h"

namespace orrin {

struct DecodedPhoto {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 3;  // 3 or 4
    Orientation orientation = Orientation::Upright;
    LargeBlock pixels;  // height rows of width * bytesPerPixel bytes

    size_t Stride() const { return static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel); }
    uint8_t* Row(int32_t y) { return reinterpret_cast<uint8_t*>(pixels.Data()) + Stride() * static_cast<size_t>(y); }
    const uint8_t* Row(int32_t y) const {
        return reinterpret_cast<const uint8_t*>(pixels.Data()) + Stride() * static_cast<size_t>(y);
    }

    // Room for width x height pixels, not cleared: the decoder writes every byte.
    static DecodedPhoto Allocate(int32_t width, int32_t height, int32_t bytesPerPixel, Orientation orientation);
};

// Whether a picture of this size may be decoded at all (photo_limits.h): the
// check every decoder makes from the header, before it allocates.
[[nodiscard]] Expected<void> CheckPhotoSize(int64_t width, int64_t height);

// Lays transparent pixels of 4-byte RGBA rows over black, in place.
void PremultiplyOverBlack(DecodedPhoto& photo);

}  // namespace orrin
