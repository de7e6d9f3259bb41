/*
 * Plain arithmetic on sizes, with no pixel touched. LayOutPhoto settles the framing through
 * EffectiveFraming, then hands a crop to CoverLayout or works out the rectangle itself.
 * NeededStoredSize runs the same layout to tell a decoder how far it may scale down. Sizes are
 * divisors here and are not checked, so callers must pass positive ones.
 */
#include "platform/photos/photo_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orrin {

Framing EffectiveFraming(int32_t width, int32_t height, PhotoTarget target) {
    if (target.framing != Framing::Fill) return target.framing;
    // The share of the photograph that covering the target keeps.
    const double ratio = (double(width) * target.height) / (double(height) * target.width);
    // 3000 x 4000 on 1920 x 1080 gives 0.42, so it becomes Fit; 4000 x 3000 gives 0.75 and stays
    // Fill, as does exactly one half.
    const double kept = std::min(ratio, 1.0 / ratio);
    return kept < 0.5 ? Framing::Fit : Framing::Fill;
}

PhotoLayout CoverLayout(int32_t photoWidth, int32_t photoHeight, int32_t width, int32_t height) {
    PhotoLayout layout;
    // The larger scale covers both sides: 4000 x 3000 on 1920 x 1080 takes 0.48, keeps 2250 rows
    // and starts at row 375.
    const double scale = std::max(double(width) / photoWidth, double(height) / photoHeight);
    layout.sourceWidth = std::min<double>(photoWidth, width / scale);
    layout.sourceHeight = std::min<double>(photoHeight, height / scale);
    layout.sourceX = (photoWidth - layout.sourceWidth) / 2;
    layout.sourceY = (photoHeight - layout.sourceHeight) / 2;
    layout.width = width;
    layout.height = height;
    return layout;
}

PhotoLayout LayOutPhoto(int32_t width, int32_t height, PhotoTarget target) {
    PhotoLayout layout;
    layout.sourceWidth = width;
    layout.sourceHeight = height;
    layout.width = target.width;
    layout.height = target.height;
    const double across = double(target.width) / width, down = double(target.height) / height;
    switch (EffectiveFraming(width, height, target)) {
        case Framing::Fill:
            return CoverLayout(width, height, target.width, target.height);
        case Framing::Fit: {
            const double scale = std::min(across, down);
            // At least one pixel, because a very thin photograph would otherwise round to nothing.
            layout.width = std::clamp<int32_t>(static_cast<int32_t>(std::lround(width * scale)), 1, target.width);
            layout.height = std::clamp<int32_t>(static_cast<int32_t>(std::lround(height * scale)), 1, target.height);
            layout.x = (target.width - layout.width) / 2;
            layout.y = (target.height - layout.height) / 2;
            layout.blurredSurround = layout.width < target.width || layout.height < target.height;
            break;
        }
        case Framing::Stretch:
            break;
    }
    return layout;
}

StoredSize NeededStoredSize(int32_t storedWidth, int32_t storedHeight, Orientation orientation, PhotoTarget target) {
    const bool swapped = MappingOf(orientation).swapsAxes;
    const int32_t width = swapped ? storedHeight : storedWidth, height = swapped ? storedWidth : storedHeight;
    const PhotoLayout layout = LayOutPhoto(width, height, target);
    // Target pixels per photograph pixel along each upright axis.
    const double across = layout.width / layout.sourceWidth, down = layout.height / layout.sourceHeight;
    auto needed = [](int32_t size, double scale) {
        // Never enlarges; the tiny subtraction keeps floating-point noise from rounding an exact
        // size up by one.
        return std::clamp<int32_t>(static_cast<int32_t>(std::ceil(size * std::min(1.0, scale) - 1e-9)), 1, size);
    };
    StoredSize size{needed(width, across), needed(height, down)};
    // Back from upright to stored axes.
    if (swapped) std::swap(size.width, size.height);
    return size;
}

}  // namespace orrin
