#include "platform/display/memory_presenter.h"

#include <cstring>

namespace orrin {

void MemoryPresenter::Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    ++frameCount_;
    last_.width = width;
    last_.height = height;
    last_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* source = reinterpret_cast<const std::byte*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(last_.pixels.data() + static_cast<size_t>(y) * width, source + static_cast<ptrdiff_t>(y) * pitchBytes,
                    static_cast<size_t>(width) * sizeof(Rgb565));
    }
    if (keepFrames_ == 0) return;
    if (kept_.size() == keepFrames_) kept_.pop_front();
    kept_.push_back(last_);
}

}  // namespace orrin
