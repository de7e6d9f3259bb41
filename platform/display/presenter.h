#pragma once
// Presenter: where a flipped frame goes. The device calls PresentChanged once
// per Flip with the new front buffer (RGB565, rows top to bottom, pitchBytes
// from one row to the next) and the rectangles in which it differs from the
// frame it presented before through this presenter (none when nothing
// changed; one covering the frame when all of it may have). The pixels are
// valid only during the call, so a presenter copies or converts what it
// keeps. A presenter that holds no earlier frame of this size shows the
// whole frame whatever the rectangles say. Neither call may allocate in the
// steady state (same frame size as before).

#include <cstdint>
#include <span>

#include "platform/core/geometry.h"

namespace orrin {

class Presenter {
public:
    virtual ~Presenter() = default;
    // The whole frame.
    virtual void Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) = 0;
    // Frames of this size are coming (a flip chain of it has been made): a
    // presenter may get ready for the first one now, while its content is
    // still being made, instead of when it arrives. No frame is shown by it.
    virtual void Expect(int32_t width, int32_t height) {
        (void)width;
        (void)height;
    }
    // Whether a frame handed over now would be shown soon. A presenter whose
    // window system paces it (a compositor that asks for each frame, and asks
    // for none while nothing of the window is seen) says no until it is
    // asked; a frame handed over anyway is kept and shown later. Never waits.
    virtual bool ReadyForFrame() { return true; }
    // The frame, of which only `changed` is new; by default shown whole.
    virtual void PresentChanged(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                                std::span<const TRect> changed) {
        (void)changed;
        Present(pixels, width, height, pitchBytes);
    }
};

}  // namespace orrin
