#pragma once
// One decoder for each format, each from the bytes of a whole file. Every one
// checks the size its header claims (CheckPhotoSize) before it allocates any
// pixels, and fails with a short message for a person. `target` lets a
// decoder that can scale while it decodes (JPEG) keep no more detail than the
// target shows.

#include <cstdint>
#include <span>

#include "platform/core/error.h"
#include "platform/photos/decoded_photo.h"
#include "platform/photos/photo_format.h"
#include "platform/photos/photo_target.h"

namespace orrin {

[[nodiscard]] Expected<DecodedPhoto> DecodeJpegPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodePngPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodeWebPPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodeGifPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodeBmpPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodeTiffPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<DecodedPhoto> DecodeHeifPhoto(std::span<const uint8_t> file, PhotoTarget target);
[[nodiscard]] Expected<void> PrepareHeifDecoder();

// The decoder of `format`, whatever the file's first bytes say (the fuzzers
// keep to one decoder this way).
[[nodiscard]] Expected<DecodedPhoto> DecodePhotoAs(PhotoFormat format, std::span<const uint8_t> file, PhotoTarget target);

// Whatever the decoders must do before a sandbox takes files away from them
// (libraries that load parts of themselves at start).
[[nodiscard]] Expected<void> PrepareDecoders();

// The decoder the file's first bytes name.
[[nodiscard]] Expected<DecodedPhoto> DecodePhoto(std::span<const uint8_t> file, PhotoTarget target);

}  // namespace orrin
