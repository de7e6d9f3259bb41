/*
 * Forwards each request to the one backend the object owns, which does all the work; the default
 * constructor picks the helper-process backend.
 */
#include "platform/photos/photo_decoder.h"

#include <utility>

#include "platform/photos/photo_helper_client.h"

namespace orrin {

PhotoDecoder::PhotoDecoder() : PhotoDecoder(HelperDecoding()) {}

PhotoDecoder::PhotoDecoder(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

PhotoDecoder::~PhotoDecoder() = default;

Expected<void> PhotoDecoder::Prepare(int fileDescriptor, PhotoTarget target, std::span<uint16_t> pixels) {
    return backend_->Prepare(fileDescriptor, target, pixels);
}

}  // namespace orrin
