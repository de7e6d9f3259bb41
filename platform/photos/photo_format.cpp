/*
 * Tells a photograph's format by comparing its leading bytes with known signatures, the first
 * match winning. Each comparison checks the length first, so short or empty input falls through to
 * Unknown.
 */
#include "platform/photos/photo_format.h"

#include <algorithm>
#include <cstring>

namespace orrin {
namespace {

bool StartsWith(std::span<const uint8_t> file, std::string_view magic, size_t at = 0) {
    return file.size() >= at + magic.size() && std::memcmp(file.data() + at, magic.data(), magic.size()) == 0;
}

// The caller must make sure that four bytes exist from `at`; nothing is checked here.
uint32_t BigEndian32(std::span<const uint8_t> file, size_t at) {
    return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
}

// An ISO media file whose brands name a still image of HEVC or AV1.
bool IsHeif(std::span<const uint8_t> file) {
    if (!StartsWith(file, "ftyp", 4)) return false;
    // The box's claimed length is cut to the bytes at hand, so a false one can't lead past the
    // end. With a length of 24 the loop looks at 8, 16 and 20, stepping over the version at 12;
    // with a length below 12 it looks at nothing.
    const size_t boxSize = std::min<size_t>(BigEndian32(file, 0), file.size());
    static constexpr std::string_view kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                                   "mif1", "msf1", "avif", "avis"};
    // The major brand at 8, the minor version at 12, compatible brands from 16.
    for (size_t at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {
        for (std::string_view brand : kBrands)
            if (StartsWith(file, brand, at)) return true;
    }
    return false;
}

}  // namespace

PhotoFormat SniffPhotoFormat(std::span<const uint8_t> file) {
    if (StartsWith(file, "\xFF\xD8\xFF")) return PhotoFormat::Jpeg;
    if (StartsWith(file, "\x89PNG\r\n\x1A\n")) return PhotoFormat::Png;
    if (StartsWith(file, "RIFF") && StartsWith(file, "WEBP", 8)) return PhotoFormat::WebP;
    if (StartsWith(file, "GIF87a") || StartsWith(file, "GIF89a")) return PhotoFormat::Gif;
    if (StartsWith(file, "BM") && file.size() >= 18) return PhotoFormat::Bmp;
    // The length is given because these signatures contain a zero byte, where a string_view made
    // from the bare literal would stop.
    if (StartsWith(file, std::string_view("II*\0", 4)) || StartsWith(file, std::string_view("MM\0*", 4)) ||
        StartsWith(file, std::string_view("II+\0", 4)) || StartsWith(file, std::string_view("MM\0+", 4)))
        return PhotoFormat::Tiff;
    if (file.size() >= 16 && IsHeif(file)) return PhotoFormat::Heif;
    return PhotoFormat::Unknown;
}

std::string_view PhotoFormatName(PhotoFormat format) {
    switch (format) {
        case PhotoFormat::Jpeg: return "JPEG";
        case PhotoFormat::Png: return "PNG";
        case PhotoFormat::WebP: return "WebP";
        case PhotoFormat::Gif: return "GIF";
        case PhotoFormat::Bmp: return "BMP";
        case PhotoFormat::Tiff: return "TIFF";
        case PhotoFormat::Heif: return "HEIF";
        case PhotoFormat::Unknown: break;
    }
    // Reached for Unknown and for a value outside the enum. Having no default case lets the
    // compiler warn when a new format lacks a name.
    return "unknown";
}

}  // namespace orrin
