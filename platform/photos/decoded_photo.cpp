/*
 * Allocates decoded photographs, limits their size and lays their transparency over black.
 */
#include "platform/photos/decoded_photo.h"

#include <string>

#include "platform/photos/photo_limits.h"

namespace orrin {

DecodedPhoto DecodedPhoto::Allocate(int32_t width, int32_t height, int32_t bytesPerPixel, Orientation orientation) {
    DecodedPhoto photo;
    photo.width = width;
    photo.height = height;
    photo.bytesPerPixel = bytesPerPixel;
    photo.orientation = orientation;
    // Stride reads the width and bytes per pixel, so those must be set before this line.
    photo.pixels = LargeBlock::Allocate(photo.Stride() * static_cast<size_t>(height), BlockFill::Overwritten);
    return photo;
}

Expected<void> CheckPhotoSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return Fail("the picture has no pixels");
    // The sides are tested first; once both are within the limit, their 64-bit product cannot
    // overflow.
    if (width > kMaxPhotoSide || height > kMaxPhotoSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPhotoPixels) {
        return Fail("too large: " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels (at most 100 million, 65535 on a side)");
    }
    return {};
}

void PremultiplyOverBlack(DecodedPhoto& photo) {
    if (photo.bytesPerPixel != 4) return;
    for (int32_t y = 0; y < photo.height; ++y) {
        uint8_t* p = photo.Row(y);
        for (int32_t x = 0; x < photo.width; ++x, p += 4) {
            const unsigned alpha = p[3];
            if (alpha == 255) continue;
            // Rounds to nearest: 200 at alpha 128 becomes (25600 + 127) / 255 = 100. The alpha
            // byte is left as it was, so a second call would darken the pixel again.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * alpha + 127) / 255);
        }
    }
}

}  // namespace orrin
