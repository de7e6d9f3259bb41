#pragma once
// The frame-rate line asked for with --fps: "15.0 fps" in the bottom-left
// corner of the picture, over the leaves, worked out again about once a
// second. The line lives on an off-screen surface of its own that is blitted
// into each frame like a leaf, so only its corner counts as changed, and only
// in the frames where the figure changes.

#include <array>
#include <cstdint>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"

namespace orrin {

class FrameRateLine {
public:
    // A frame of the display made by `device` begins at `now` (ms): counts
    // it, and paints a new figure onto the line's surface. Called before the
    // frame's first blit: a source changed while blits are pending makes the
    // whole frame count as changed.
    void Begin(IDirectDraw* device, uint32_t now);
    // Draws the line into `backBuffer`, a display of width x height. A
    // display too small for the line gets none.
    void Draw(IDirectDrawSurface* backBuffer, int32_t width, int32_t height);
    // The display is given back: the line's surface goes with it.
    void Forget();

    // The text shown, padded to the line's width.
    const char* Text() const { return text_.data(); }

private:
    bool Prepare(IDirectDraw* device);
    void Paint();

    ComPtr<IDirectDrawSurface> surface_;
    bool painted_ = false;  // the surface shows text_
    bool counting_ = false;
    uint32_t since_ = 0;   // when the count began
    uint32_t frames_ = 0;  // frames begun since then, not counting the first
    std::array<char, 16> text_{};
};

}  // namespace orrin
