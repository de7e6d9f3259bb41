#pragma once
// MemoryPresenter: keeps what was presented, for tests. It counts frames and
// keeps an image of the last one that, like a screen, is brought up to date
// only inside the rectangles each frame names as changed (a wrong rectangle
// list shows as a wrong image); a frame of a new size is copied whole. Its
// buffer is reused, so frames of one size allocate nothing after the first.
// It also copies the whole buffer each frame was handed in (what a window
// repaints from, and what a presenter that ignores the rectangles shows). It
// optionally keeps the most recent `keepFrames` frames as well (those copies
// do allocate), and the rectangles of the last frame.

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
    explicit MemoryPresenter(size_t keepFrames = 0) : keepFrames_(keepFrames) { changed_.reserve(4096); }

    void Present(const Frame& frame, std::span<const TRect> changed) override;

    // A window system that has not yet asked for the next frame.
    void SetReadyForFrame(bool ready) { ready_ = ready; }
    bool ReadyForFrame() override { return ready_; }

    int64_t FrameCount() const { return frameCount_; }
    const PresentedFrame& LastFrame() const { return last_; }
    const PresentedFrame& LastBuffer() const { return buffer_; }
    const std::deque<PresentedFrame>& KeptFrames() const { return kept_; }
    // The rectangles the last frame was presented with (the whole frame where it was new).
    const std::vector<TRect>& LastChanged() const { return changed_; }
    // Pixels inside those rectangles.
    int64_t LastChangedArea() const;

private:
    static void Copy(PresentedFrame& to, const uint16_t* pixels, int32_t pitchBytes, const TRect& r);
    void Finish();

    size_t keepFrames_;
    bool ready_ = true;
    int64_t frameCount_ = 0;
    PresentedFrame last_;
    PresentedFrame buffer_;
    std::deque<PresentedFrame> kept_;
    std::vector<TRect> changed_;
};

}  // namespace orrin
