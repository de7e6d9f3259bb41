#include "platform/display/pixel_buffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace orrin::display_detail {
namespace {

constexpr ptrdiff_t kRowAlignment = 16;

}  // namespace

PixelBuffer PixelBuffer::Allocate(TSize size) {
    PixelBuffer b;
    b.width = size.width;
    b.height = size.height;
    b.pitch = (static_cast<ptrdiff_t>(size.width) * 2 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const size_t rows = static_cast<size_t>(std::max(size.height, 0));
    if (rows > 0 && static_cast<size_t>(b.pitch) > SIZE_MAX / rows) throw std::bad_alloc();
    // A new surface is black. Screen-sized memory comes zeroed from the kernel
    // page by page as it is first written, so making a surface touches nothing.
    b.memory = PixelMemory(LargeBlock::Allocate(static_cast<size_t>(b.pitch) * rows, BlockFill::Zeroed));
    return b;
}

}  // namespace orrin::display_detail
