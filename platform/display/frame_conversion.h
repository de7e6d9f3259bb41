#pragma once
// Copies of a presented RGB565 frame into a presenter's image of the same
// size: 32-bit 0x00RRGGBB words (X's 24-bit visuals, Wayland's XRGB8888) or
// RGB565 as the frame has it.
//
//   ConvertRect(frame, image, r);      // only r, on this thread, allocating nothing
//   ConvertWhole(frame, image);        // all of it, large frames shared with the workers
//   std::future<void> f = PopulateOnWorker(memory, bytes);   // fresh memory's pages in place before the first write
//   PopulatePages(memory, bytes);                             // the same on this thread

#include <cstddef>
#include <cstdint>
#include <future>

#include "platform/core/geometry.h"

namespace orrin {

struct FrameView {
    const uint16_t* pixels;
    int32_t pitchBytes;
};

struct ImageView {
    std::byte* pixels;
    int32_t width;
    int32_t height;
    int bytesPerPixel;  // 4 or 2
    ptrdiff_t Pitch() const { return static_cast<ptrdiff_t>(width) * bytesPerPixel; }
};

// `r` must lie inside the image.
void ConvertRect(const FrameView& frame, const ImageView& image, const TRect& r);
// The whole frame, in bands of rows shared with the workers once it is large:
// they are idle at the first frame, since the other pictures wait for it.
void ConvertWhole(const FrameView& frame, const ImageView& image);

// Has a worker put every page of fresh memory in place (the kernel clears
// each one), as the first write to it would, so that the write finds it
// there; for while the first frame is made. The memory must stay until the
// future is ready. An empty future where no worker can be had: the first
// write then puts the pages in place itself.
[[nodiscard]] std::future<void> PopulateOnWorker(std::byte* memory, size_t bytes);
// The same on this thread.
void PopulatePages(std::byte* memory, size_t bytes);

}  // namespace orrin
