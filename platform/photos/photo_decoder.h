#pragma once
// Turns the user's photographs into screen pixels. Made once per run and
// shared by the threads that prepare photographs (any number at once); never
// called on the user-interface thread, since a call blocks until the photo is
// made or has failed.
//
//   PhotoDecoder decoder;  // decodes in a sandboxed helper process
//   Fd file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));  // the caller opens, and checks it is a regular file
//   std::vector<uint16_t> pixels(size_t(width) * height);
//   Expected<void> made = decoder.Prepare(file.get(), {width, height, Framing::Fill}, pixels);
//   if (!made) say(made.error().Message());   // one short line: that photo is skipped
//
// The file is read from its start whatever its offset, and never opened by
// name here. `pixels` gets width x height 5-6-5 pixels, rows top to bottom,
// no padding: the photograph upright (EXIF orientation), framed, resampled
// and dithered. On failure `pixels` holds nothing worth showing.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/error.h"
#include "platform/photos/photo_target.h"

namespace orrin {

class PhotoDecoder {
public:
    // Where the decoding happens.
    class Backend {
    public:
        virtual ~Backend() = default;
        [[nodiscard]] virtual Expected<void> Prepare(int fileDescriptor, PhotoTarget target,
                                                     std::span<uint16_t> pixels) = 0;
    };

    PhotoDecoder();
    explicit PhotoDecoder(std::unique_ptr<Backend> backend);
    ~PhotoDecoder();
    PhotoDecoder(const PhotoDecoder&) = delete;
    PhotoDecoder& operator=(const PhotoDecoder&) = delete;

    [[nodiscard]] Expected<void> Prepare(int fileDescriptor, PhotoTarget target, std::span<uint16_t> pixels);

private:
    std::unique_ptr<Backend> backend_;
};

// Decoding in this process, with no sandbox: for tests and benchmarks
// (library orrin_platform_photos_decode).
std::unique_ptr<PhotoDecoder::Backend> InProcessDecoding();

}  // namespace orrin
