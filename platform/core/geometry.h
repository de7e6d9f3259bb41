#pragma once
// Small value types of the window system: points and rectangles in pixels.
// Rectangles are half-open: right and bottom are exclusive.

#include <cstdint>

namespace orrin {

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int32_t width = 0;
    int32_t height = 0;
    constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const TRect&) const = default;

    // The overlap of two rectangles; empty (all zero) when they do not meet.
    constexpr TRect Intersect(const TRect& o) const {
        TRect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
        return r.IsEmpty() ? TRect{} : r;
    }
};

constexpr TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    return TRect{left, top, left + width, top + height};
}

}  // namespace orrin
