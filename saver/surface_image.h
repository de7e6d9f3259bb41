#pragma once
// SurfaceImage: one off-screen display surface with the size it was made with.

#include <cstdint>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"

namespace orrin {

struct SurfaceImage {
    int32_t width = 0;
    int32_t height = 0;
    ComPtr<IDirectDrawSurface> surface;
};

}  // namespace orrin
