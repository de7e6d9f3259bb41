#pragma once
// The settings dialog's title banner: "Orrin" in red lettering with a dark-red
// outline and a soft shadow on the grey of a dialog face.

#include "platform/core/rgb_image.h"

namespace orrin::painter {

inline constexpr int kBannerWidth = 256;
inline constexpr int kBannerHeight = 64;
inline constexpr Rgb888 kDialogGrey{192, 192, 192};

RgbImage PaintBanner();

}  // namespace orrin::painter
