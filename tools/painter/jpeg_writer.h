#pragma once
// Progressive JPEG encoding with libjpeg: the default progressive script (ten
// scans for three components), YCbCr 4:2:0, a JFIF 1.01 header at 72 x 72 dots
// per inch, the two standard quantisation tables scaled by the quality, no
// restart markers and no other marker segments.

#include <cstdint>
#include <vector>

#include <QImage>

namespace orrin::painter {

std::vector<uint8_t> EncodeJpeg(const QImage& image, int quality);

}  // namespace orrin::painter
