/*
 * Takes one photograph from an open descriptor to finished pixels. ReadPhotoFile loads the file
 * into one block; PreparePhoto then decodes it, lays it out and resamples it through a
 * DitherWriter into the caller's pixels. Running out of memory becomes an ordinary failure here,
 * while other exceptions reach the caller.
 */
#include "platform/photos/prepare_photo.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/photos/blurred_surround.h"
#include "platform/photos/dither.h"
#include "platform/photos/photo_decoders.h"
#include "platform/photos/photo_layout.h"
#include "platform/photos/photo_limits.h"
#include "platform/photos/resampler.h"

namespace orrin {

Expected<void> CheckPhotoTarget(PhotoTarget target, size_t pixelCount) {
    if (target.width <= 0 || target.height <= 0 || target.width > kMaxTargetSide || target.height > kMaxTargetSide)
        return Fail("a target of " + std::to_string(target.width) + " x " + std::to_string(target.height) + " pixels");
    // The helper casts this from a number in the request, so it may match none of the enum's
    // values.
    if (target.framing != Framing::Fill && target.framing != Framing::Fit && target.framing != Framing::Stretch)
        return Fail("an unknown framing");
    // The signs were checked above, so the casts cannot wrap.
    if (pixelCount != static_cast<size_t>(target.width) * static_cast<size_t>(target.height))
        return Fail("the pixels do not match the target's size");
    return {};
}

Expected<void> PreparePhoto(std::span<const uint8_t> file, PhotoTarget target, std::span<uint16_t> pixels) {
    if (auto checked = CheckPhotoTarget(target, pixels.size()); !checked) return checked;
    try {
        Expected<DecodedPhoto> photo = DecodePhoto(file, target);
        if (!photo) return Fail(photo.error());
        // The decoded pixels are still in stored order: 4000 x 3000 with a quarter turn is laid
        // out as 3000 x 4000.
        const bool swapped = MappingOf(photo->orientation).swapsAxes;
        const int32_t width = swapped ? photo->height : photo->width;
        const int32_t height = swapped ? photo->width : photo->height;
        const PhotoLayout layout = LayOutPhoto(width, height, target);
        // Painted first, so that the photograph is written last in its own rectangle.
        if (layout.blurredSurround) PaintBlurredSurround(*photo, layout, target, pixels);
        DitherWriter writer(pixels, target.width);
        ResamplePhoto(*photo, layout, writer);
        return {};
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory");
    }
}

Expected<PhotoFile> ReadPhotoFile(int fileDescriptor) {
    // Its size from the end's offset, not fstat: the helper's sandbox has
    // no call that takes a path. A pipe or a terminal cannot seek.
    const off_t end = lseek(fileDescriptor, 0, SEEK_END);
    if (end < 0 && errno == ESPIPE) return Fail("not a regular file");
    if (end < 0) return Fail(std::string("cannot read: ") + std::strerror(errno));
    if (end == 0) return Fail("the file is empty");
    // Checked before the block is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(end) > kMaxPhotoFileBytes)
        return Fail("too large a file: " + std::to_string(end >> 20) + " MB (at most 256 MB)");
    PhotoFile file;
    const auto size = static_cast<size_t>(end);
    try {
        file.block = LargeBlock::Allocate(size, BlockFill::Overwritten);
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory");
    }
    auto* data = reinterpret_cast<uint8_t*>(file.block.Data());
    while (file.size < size) {
        // Reads at an explicit position, because lseek left the offset at the end. A short read
        // just goes round again, with file.size as the count so far.
        const ssize_t got = pread(fileDescriptor, data + file.size, size - file.size, static_cast<off_t>(file.size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Fail(std::string("cannot read: ") + std::strerror(errno));
        // The end came before the measured size; bytes added after measuring are not read.
        if (got == 0) return Fail("the file shrank while it was read");
        file.size += static_cast<size_t>(got);
    }
    return file;
}

}  // namespace orrin
