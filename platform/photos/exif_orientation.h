#pragma once
// The orientation tag of an EXIF block, read by a parser of our own: it needs
// one tag of the first directory, and a few bounded reads are easier to trust
// with a user's file than a general EXIF library.

#include <cstdint>
#include <span>

#include "platform/photos/orientation.h"

namespace orrin {

// `exif` is the block as a JPEG APP1 segment, a PNG eXIf chunk or a WebP EXIF
// chunk carries it, with or without the leading "Exif\0\0". Anything damaged,
// missing or out of range is Upright.
Orientation ReadExifOrientation(std::span<const uint8_t> exif);

}  // namespace orrin
