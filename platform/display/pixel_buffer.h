#pragma once
// Internal: the RGB565 memory of a surface (drawing a recorded blit from one
// such buffer into another is in blit_list.h).

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/core/geometry.h"
#include "platform/memory/large_block.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/pixel_ops.h"

namespace orrin::display_detail {

// The longest side of any surface the device makes.
inline constexpr int32_t kMaxSurfaceSide = 32767;

// The pixels of one surface, a block of the large-buffer allocator.
class PixelMemory {
public:
    PixelMemory() = default;
    explicit PixelMemory(LargeBlock block) : block_(std::move(block)) {}
    Rgb565* get() const { return reinterpret_cast<Rgb565*>(block_.Data()); }

private:
    LargeBlock block_;
};

// RGB565 memory of one surface; rows padded to 16 bytes.
struct PixelBuffer {
    PixelMemory memory;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t pitch = 0;  // bytes

    static PixelBuffer Allocate(TSize size);  // black; may throw std::bad_alloc
    TSize Size() const { return TSize{width, height}; }
    TRect Whole() const { return TRect{0, 0, width, height}; }
    Rgb565* Row(int32_t y) const {
        return reinterpret_cast<Rgb565*>(reinterpret_cast<std::byte*>(memory.get()) + y * pitch);
    }
    PixelView View() const {
        return PixelView{reinterpret_cast<std::byte*>(memory.get()), width, height, pitch, PixelLayout::Rgb565};
    }
};

}  // namespace orrin::display_detail
