#include <string>

#include "platform/photos/photo_decoders.h"

namespace orrin {

Expected<DecodedPhoto> DecodePhotoAs(PhotoFormat format, std::span<const uint8_t> file, PhotoTarget target) {
    switch (format) {
        case PhotoFormat::Jpeg: return DecodeJpegPhoto(file, target);
        case PhotoFormat::Unknown: break;
        default: return Fail(std::string(PhotoFormatName(format)) + " is not read yet");
    }
    return Fail("not a picture in a format this program reads");
}

Expected<void> PrepareDecoders() { return {}; }

Expected<DecodedPhoto> DecodePhoto(std::span<const uint8_t> file, PhotoTarget target) {
    if (file.empty()) return Fail("the file is empty");
    return DecodePhotoAs(SniffPhotoFormat(file), file, target);
}

}  // namespace orrin
