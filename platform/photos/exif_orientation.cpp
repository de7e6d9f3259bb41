/*
 * Finds the orientation in an EXIF block by stepping over the optional prefix, reading the byte
 * order and walking the first directory's entries. Each read through TiffReader follows a Has
 * check, because the offsets and counts come from the file.
 */
#include "platform/photos/exif_orientation.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace orrin {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

struct TiffReader {
    std::span<const uint8_t> bytes;
    bool bigEndian = false;

    bool Has(size_t offset, size_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }
    uint16_t U16(size_t at) const {
        return bigEndian ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])
                         : static_cast<uint16_t>(bytes[at + 1] << 8 | bytes[at]);
    }
    uint32_t U32(size_t at) const {
        // The more significant half comes first in big-endian data and second otherwise.
        const uint32_t hi = U16(bigEndian ? at : at + 2), lo = U16(bigEndian ? at + 2 : at);
        return hi << 16 | lo;
    }
};

}  // namespace

Orientation ReadExifOrientation(std::span<const uint8_t> exif) {
    static constexpr uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    // Offsets inside the block count from the byte order mark, so the prefix has to go first.
    if (exif.size() >= sizeof kHeader && std::equal(std::begin(kHeader), std::end(kHeader), exif.begin()))
        exif = exif.subspan(sizeof kHeader);
    TiffReader tiff{exif};
    if (!tiff.Has(0, 8)) return Orientation::Upright;
    if (exif[0] == 'M' && exif[1] == 'M') tiff.bigEndian = true;
    else if (exif[0] != 'I' || exif[1] != 'I') return Orientation::Upright;
    if (tiff.U16(2) != 42) return Orientation::Upright;
    const size_t directory = tiff.U32(4);
    if (!tiff.Has(directory, 2)) return Orientation::Upright;
    const size_t entries = tiff.U16(directory);
    for (size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8 they start at 10,
        // 22, 34.
        const size_t entry = directory + 2 + i * 12;
        if (!tiff.Has(entry, 12)) break;
        if (tiff.U16(entry) != kOrientationTag) continue;
        if (tiff.U16(entry + 2) != kTypeShort || tiff.U32(entry + 4) < 1) return Orientation::Upright;
        // A short fills the first two bytes of the 4-byte value field in either byte order.
        return OrientationFromExif(tiff.U16(entry + 8));
    }
    return Orientation::Upright;
}

}  // namespace orrin
