#pragma once
// TJPEGImage: a JPEG picture held in its compressed form, decoded with libjpeg
// at full size into 24-bit colour when the decoded image is first asked for.
// Baseline and progressive pictures are both read.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/rgb_image.h"

namespace orrin {

class TJPEGImage {
public:
    TJPEGImage() = default;

    // Takes a copy of the compressed picture and reads its header. Raises
    // EInvalidGraphic when the bytes do not start a readable JPEG picture; the
    // object is then empty.
    void LoadFromMemory(std::span<const uint8_t> bytes);

    bool Empty() const { return data_.empty(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // The whole picture at full size, decoded on first use and kept. Raises
    // EInvalidGraphic for an empty object and for any damage the decoder finds
    // (truncated data included); nothing is kept after a failure.
    const RgbImage& Decoded();

private:
    std::vector<uint8_t> data_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::optional<RgbImage> decoded_;
};

// Decodes a JPEG picture held in memory; the same rules as TJPEGImage.
RgbImage DecodeJpeg(std::span<const uint8_t> bytes);

// Starts decoding a picture on a worker while this thread does other things
// (starting the window system): the next decode of the same bytes, by
// DecodeJpeg or TJPEGImage, takes that image, waiting for the rest of it if it
// is not done, and a later one decodes afresh. Only one picture is kept ahead;
// one that fails there is decoded again where it is asked for, which reports
// the failure. `bytes` must stay valid until the program ends (embedded
// pictures).
void DecodeJpegAhead(std::span<const uint8_t> bytes);

}  // namespace orrin
