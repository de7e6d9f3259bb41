#pragma once
// From the bytes of one file to the screen's pixels, in this process: what
// the helper process runs for each request, and what tests, fuzzers and
// benchmarks call directly.

#include <cstdint>
#include <span>

#include "platform/core/error.h"
#include "platform/memory/large_block.h"
#include "platform/photos/photo_target.h"

namespace orrin {

// Whether `pixels` can hold the target and the target is a screen at all.
[[nodiscard]] Expected<void> CheckPhotoTarget(PhotoTarget target, size_t pixelCount);

// The photograph in `file` upright, framed, resampled to the target and
// dithered into its 5-6-5 `pixels` (width x height, rows top to bottom).
// On failure `pixels` may hold part of a picture.
[[nodiscard]] Expected<void> PreparePhoto(std::span<const uint8_t> file, PhotoTarget target, std::span<uint16_t> pixels);

struct PhotoFile {
    LargeBlock block;
    size_t size = 0;
    std::span<const uint8_t> Bytes() const { return {reinterpret_cast<const uint8_t*>(block.Data()), size}; }
};

// The whole of an open regular file, read from its start whatever its offset
// (kMaxPhotoFileBytes at most). A file that shrinks while it is read fails.
[[nodiscard]] Expected<PhotoFile> ReadPhotoFile(int fileDescriptor);

}  // namespace orrin
