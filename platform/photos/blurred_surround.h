#pragma once
// What Fit shows around the photograph: the photograph itself covering the
// whole target, blurred far out of focus and darkened, so that the eye stays
// on the sharp copy in the middle while the screen stays in its colours.

#include <cstdint>
#include <span>

#include "platform/photos/decoded_photo.h"
#include "platform/photos/photo_layout.h"

namespace orrin {

// Paints the target outside `layout`'s rectangle. The blur is made on a copy
// a sixteenth of the target's size and spread back smoothly, so it costs
// little more than the pixels it writes.
void PaintBlurredSurround(const DecodedPhoto& photo, const PhotoLayout& layout, PhotoTarget target,
                          std::span<uint16_t> pixels);

}  // namespace orrin
