#pragma once
// Presenter: where a flipped frame goes. The device calls Present once per
// Flip with the new front buffer (RGB565, rows top to bottom, pitchBytes from
// one row to the next); the pixels are valid only during the call, so a
// presenter copies or converts what it keeps. Present must not allocate in
// the steady state (same frame size as before).

#include <cstdint>

namespace orrin {

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) = 0;
};

}  // namespace orrin
