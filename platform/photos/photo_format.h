#pragma once
// Which decoder a file needs, told from its first bytes and never from its
// name: a text file named .jpg is no JPEG, and a JPEG named .png is one.

#include <cstdint>
#include <span>
#include <string_view>

namespace orrin {

enum class PhotoFormat { Unknown, Jpeg, Png, WebP, Gif, Bmp, Tiff, Heif };

PhotoFormat SniffPhotoFormat(std::span<const uint8_t> file);
std::string_view PhotoFormatName(PhotoFormat format);

}  // namespace orrin
