#pragma once
// Frame: a flipped frame as a presenter is handed it, RGB565 with rows top
// to bottom and pitchBytes from one row to the next. It names memory the
// caller keeps; the pixels are valid only while the call it is handed to
// runs.

#include <cstddef>
#include <cstdint>

#include "platform/core/geometry.h"

namespace orrin {

struct Frame {
    const uint16_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitchBytes = 0;

    constexpr bool IsEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    constexpr TRect Whole() const { return TRect{0, 0, width, height}; }
    const uint16_t* Row(int32_t y) const {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const std::byte*>(pixels) +
                                                 static_cast<ptrdiff_t>(y) * pitchBytes);
    }
};

}  // namespace orrin
