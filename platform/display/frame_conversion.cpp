/*
 * Copies RGB565 frames into presenter images, widening pixels to 32 bits where the image needs it,
 * and faults in fresh image memory ahead of the first write. Large frames are split into row bands
 * for the worker pool.
 */
#include "platform/display/frame_conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/pixel_ops.h"
#include "platform/threads/worker_pool.h"

namespace orrin {
namespace {

// From this many pixels a conversion is shared with the workers.
constexpr int64_t kParallelPixels = int64_t{1} << 20;

}  // namespace

void ConvertRect(const FrameView& frame, const ImageView& image, const TRect& r) {
    if (r.IsEmpty()) return;
    const auto* source = reinterpret_cast<const std::byte*>(frame.pixels);
    const ptrdiff_t imagePitch = image.Pitch();
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const auto* in = reinterpret_cast<const Rgb565*>(source + static_cast<ptrdiff_t>(y) * frame.pitchBytes) + r.left;
        std::byte* out = image.pixels + y * imagePitch + static_cast<ptrdiff_t>(r.left) * image.bytesPerPixel;
        if (image.bytesPerPixel == 4) {
            ExpandRow565ToRgb32(in, reinterpret_cast<uint32_t*>(out), r.Width());
        } else {
            std::memcpy(out, in, static_cast<size_t>(r.Width()) * 2);
        }
    }
}

void ConvertWhole(const FrameView& frame, const ImageView& image) {
    if (int64_t{image.width} * image.height < kParallelPixels) {
        ConvertRect(frame, image, TRect{0, 0, image.width, image.height});
        return;
    }
    WorkerPool& pool = Workers();
    // Capping at the height keeps every band at least one row high. A pool of 7 gives (7 + 1) * 4
    // = 32 bands.
    const int32_t bands = std::min(image.height, (pool.Size() + 1) * 4);
    pool.ParallelFor(bands, [&](int32_t b) {
        // Each band ends where the next begins, so no row is skipped or written twice: 1080 rows
        // in 32 bands give 0 to 33, then 33 to 67.
        const auto top = static_cast<int32_t>(int64_t{image.height} * b / bands);
        const auto bottom = static_cast<int32_t>(int64_t{image.height} * (b + 1) / bands);
        ConvertRect(frame, image, TRect{0, top, image.width, bottom});
    });
}

void PopulatePages(std::byte* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (madvise(memory, bytes, MADV_POPULATE_WRITE) == 0) return;
#endif
    // The memory is all zero until the first frame: writing zero changes nothing.
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One write per page is enough, and volatile stops the compiler dropping it. This must finish
    // before pixels are written, or it would zero some of them.
    for (size_t at = 0; at < bytes; at += page) reinterpret_cast<volatile std::byte*>(memory)[at] = std::byte{0};
}

std::future<void> PopulateOnWorker(std::byte* memory, size_t bytes) {
    try {
        return Workers().Submit([memory, bytes] { PopulatePages(memory, bytes); });
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace orrin
