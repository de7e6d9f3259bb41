/*
 * Maintains two images of the presented frame: one patched only inside the rectangles named as
 * changed, the other copied whole, so a missing rectangle shows as a difference between them.
 * Present updates both from the caller's pixels before it returns, then Finish queues a copy of
 * the patched image if history was asked for. Source rows lie pitchBytes apart, while stored rows
 * are packed.
 */
#include "platform/display/memory_presenter.h"

#include <cstring>

namespace orrin {

void MemoryPresenter::Present(const Frame& frame, std::span<const TRect> changed) {
    const auto [pixels, width, height, pitchBytes] = frame;
    ++frameCount_;
    changed_.clear();
    const TRect whole{0, 0, width, height};
    // The count already includes this frame, so 1 marks the first one.
    if (last_.width != width || last_.height != height || frameCount_ == 1) {
        last_.width = width;
        last_.height = height;
        last_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        changed_.push_back(whole);
        Copy(last_, pixels, pitchBytes, whole);
    } else {
        for (const TRect& r : changed) {
            changed_.push_back(r);
            Copy(last_, pixels, pitchBytes, r.Intersect(whole));
        }
    }
    buffer_.width = width;
    buffer_.height = height;
    buffer_.pixels.resize(last_.pixels.size());
    Copy(buffer_, pixels, pitchBytes, whole);
    Finish();
}

void MemoryPresenter::Copy(PresentedFrame& to, const uint16_t* pixels, int32_t pitchBytes, const TRect& r) {
    if (r.IsEmpty()) return;
    const auto* source = reinterpret_cast<const std::byte*>(pixels);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        std::memcpy(to.pixels.data() + static_cast<size_t>(y) * to.width + r.left,
                    source + static_cast<ptrdiff_t>(y) * pitchBytes + static_cast<ptrdiff_t>(r.left) * 2,
                    static_cast<size_t>(r.Width()) * sizeof(Rgb565));
    }
}

void MemoryPresenter::Finish() {
    if (keepFrames_ == 0) return;
    // The oldest goes before the new one is added, so the queue never exceeds keepFrames_.
    if (kept_.size() == keepFrames_) kept_.pop_front();
    kept_.push_back(last_);
}

int64_t MemoryPresenter::LastChangedArea() const {
    int64_t area = 0;
    // Overlaps count twice: {0, 0, 10, 10} named two times gives 200.
    for (const TRect& r : changed_) area += int64_t{r.Width()} * r.Height();
    return area;
}

}  // namespace orrin
