#pragma once
// Presenter: where a flipped frame goes. The device calls Present once per
// Flip with the new front buffer and the rectangles in which it differs from
// the frame it presented before through this presenter (none when nothing
// changed; one covering the frame when all of it may have). A presenter
// copies or converts what it keeps, since the pixels are valid only during
// the call (frame.h). A presenter that holds no earlier frame of this size
// shows the whole frame whatever the rectangles say. No call may allocate in
// the steady state (same frame size as before).

#include <cstdint>
#include <span>

#include "platform/core/geometry.h"
#include "platform/display/frame.h"

namespace orrin {

class Presenter {
public:
    virtual ~Presenter() = default;
    // The frame, of which only `changed` is new.
    virtual void Present(const Frame& frame, std::span<const TRect> changed) = 0;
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

    // The whole frame as new.
    void PresentWhole(const Frame& frame) {
        const TRect whole = frame.Whole();
        Present(frame, std::span<const TRect>(&whole, 1));
    }
};

}  // namespace orrin
