#pragma once
// SurfaceImage: one off-screen display surface with the size it was made with.

#include <cstdint>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"

namespace orrin {

// The description of an off-screen surface of a strip or a picture: the size
// alone, in the display's own pixel format.
inline DDSURFACEDESC OffscreenDescription(int32_t width, int32_t height) {
    DDSURFACEDESC desc{};
    desc.dwSize = kOriginalSurfaceDescSize;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    return desc;
}

struct SurfaceImage {
    int32_t width = 0;
    int32_t height = 0;
    ComPtr<IDirectDrawSurface> surface;
};

}  // namespace orrin
