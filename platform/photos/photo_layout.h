#pragma once
// Where a photograph goes on the screen: which part of it is shown, and on
// which rectangle of the target, for each framing.

#include <cstdint>

#include "platform/photos/orientation.h"
#include "platform/photos/photo_target.h"

namespace orrin {

struct PhotoLayout {
    // The part of the upright photograph shown, in its pixels; a crop may
    // start and end between pixels, so that it stays centred.
    double sourceX = 0;
    double sourceY = 0;
    double sourceWidth = 0;
    double sourceHeight = 0;
    // The rectangle of the target that part fills.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The rest of the target shows a blurred, darkened copy of the photograph.
    bool blurredSurround = false;
};

// `width` x `height` is the photograph upright. Fill covers the target and
// crops the middle, unless that would lose more than half of the photograph
// (a portrait on a landscape screen): then it is laid out as Fit.
PhotoLayout LayOutPhoto(int32_t width, int32_t height, PhotoTarget target);

// The photograph covering a `width` x `height` target, its middle cropped,
// whatever share of it that loses.
PhotoLayout CoverLayout(int32_t photoWidth, int32_t photoHeight, int32_t width, int32_t height);

// The framing a Fill target really gets for a photograph of that shape.
Framing EffectiveFraming(int32_t width, int32_t height, PhotoTarget target);

struct StoredSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The least size, in stored pixels, that a decoder able to scale down while
// decoding must keep so that the target loses no detail; never more than the
// stored size itself.
StoredSize NeededStoredSize(int32_t storedWidth, int32_t storedHeight, Orientation orientation, PhotoTarget target);

}  // namespace orrin
