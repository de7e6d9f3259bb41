/*
 * Decodes a photograph on the calling thread: the target is checked against the pixel buffer
 * first, then the whole file is read and its bytes handed on to be prepared. The first failure
 * ends the call.
 */
#include "platform/photos/photo_decoder.h"
#include "platform/photos/prepare_photo.h"

namespace orrin {
namespace {

class InProcess final : public PhotoDecoder::Backend {
public:
    Expected<void> Prepare(int fileDescriptor, PhotoTarget target, std::span<uint16_t> pixels) override {
        if (auto checked = CheckPhotoTarget(target, pixels.size()); !checked) return checked;
        Expected<PhotoFile> file = ReadPhotoFile(fileDescriptor);
        if (!file) return Fail(file.error());
        return PreparePhoto(file->Bytes(), target, pixels);
    }
};

}  // namespace

std::unique_ptr<PhotoDecoder::Backend> InProcessDecoding() { return std::make_unique<InProcess>(); }

}  // namespace orrin
