#pragma once
// The part of a run of pixels that lies on an axis: what clipping keeps of a
// drawing that may reach past either edge.

#include <algorithm>
#include <cstdint>

namespace orrin {

// The visible span [first, last) of a run of `length` pixels starting at
// `start` on an axis of `size` pixels, in 64 bits so no sum can overflow.
struct Span {
    int32_t first = 0;
    int32_t last = 0;
    constexpr bool Empty() const { return last <= first; }
};

constexpr Span Visible(int64_t start, int64_t length, int32_t size) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t last = std::min<int64_t>(start + length, size);
    if (last <= first) return {};
    return Span{static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

}  // namespace orrin
