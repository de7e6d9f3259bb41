#pragma once
// MemoryPresenter: keeps what was presented, for tests. It counts frames,
// keeps a copy of the last one (its buffer is reused, so presenting frames
// of one size allocates nothing after the first), and optionally keeps the
// most recent `keepFrames` frames as well (those copies do allocate).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/pixels.h"
#include "platform/display/presenter.h"

namespace orrin {

struct PresentedFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb565> pixels;  // width * height, no padding

    Rgb565 At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class MemoryPresenter final : public Presenter {
public:
    explicit MemoryPresenter(size_t keepFrames = 0) : keepFrames_(keepFrames) {}

    void Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) override;

    int64_t FrameCount() const { return frameCount_; }
    const PresentedFrame& LastFrame() const { return last_; }
    const std::deque<PresentedFrame>& KeptFrames() const { return kept_; }

private:
    size_t keepFrames_;
    int64_t frameCount_ = 0;
    PresentedFrame last_;
    std::deque<PresentedFrame> kept_;
};

}  // namespace orrin
