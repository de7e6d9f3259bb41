#pragma once
// What one file may ask of the decoder. Every size is checked against these
// from the file's header, before any pixel memory is asked for, so that a
// header claiming 65000 x 65000 costs nothing.

#include <cstddef>
#include <cstdint>

namespace orrin {

// 100 million pixels: a 24-megapixel camera file passes with room to spare,
// and so do the 50- and 61-megapixel ones of current cameras (12240 x 8160 is
// 99.9 million); 65000 x 65000 (4.2 thousand million) does not. Decoded whole
// at 4 bytes a pixel, the largest picture takes 400 MB, within the helper's
// memory limit.
inline constexpr uint64_t kMaxPhotoPixels = 100'000'000;
// No side longer than a JPEG's can be, so that a 100-million-pixel line
// cannot make the resampler's tables as long as the picture is large.
inline constexpr int64_t kMaxPhotoSide = 65535;
// Files are read whole: the largest camera files (TIFF, uncompressed) stay
// under this, and a file the size of a disk never fills the memory.
inline constexpr size_t kMaxPhotoFileBytes = size_t{256} << 20;
// A screen larger than 16384 device pixels on a side is no screen.
inline constexpr int32_t kMaxTargetSide = 16384;

}  // namespace orrin
