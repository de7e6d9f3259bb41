#pragma once
// The screen a photograph is made for: its size in device pixels and how the
// photograph is framed on it. The pixels made for it are 5-6-5, width x height,
// rows top to bottom with no padding.

#include <cstdint>

#include "platform/core/photo_choices.h"

namespace orrin {

struct PhotoTarget {
    int32_t width = 0;
    int32_t height = 0;
    Framing framing = Framing::Fill;
    bool operator==(const PhotoTarget&) const = default;
};

}  // namespace orrin
