/*
 * Picks the decoder for a file by its content: DecodePhoto sniffs the format and DecodePhotoAs
 * passes the bytes on to the matching decoder, whose result or error is returned unchanged.
 */
#include <string>

#include "platform/photos/photo_decoders.h"

namespace orrin {

Expected<DecodedPhoto> DecodePhotoAs(PhotoFormat format, std::span<const uint8_t> file, PhotoTarget target) {
    switch (format) {
        case PhotoFormat::Jpeg: return DecodeJpegPhoto(file, target);
        case PhotoFormat::Png: return DecodePngPhoto(file, target);
        case PhotoFormat::WebP: return DecodeWebPPhoto(file, target);
        case PhotoFormat::Gif: return DecodeGifPhoto(file, target);
        case PhotoFormat::Bmp: return DecodeBmpPhoto(file, target);
        case PhotoFormat::Tiff: return DecodeTiffPhoto(file, target);
        case PhotoFormat::Heif: return DecodeHeifPhoto(file, target);
        // Leaves the switch for the error below, as a value outside the enumeration would.
        case PhotoFormat::Unknown: break;
    }
    return Fail("not a picture in a format this program reads");
}

Expected<void> PrepareDecoders() { return PrepareHeifDecoder(); }

Expected<DecodedPhoto> DecodePhoto(std::span<const uint8_t> file, PhotoTarget target) {
    // Tested before sniffing, so that an empty file gets its own message rather than the one for
    // an unknown format.
    if (file.empty()) return Fail("the file is empty");
    return DecodePhotoAs(SniffPhotoFormat(file), file, target);
}

}  // namespace orrin
