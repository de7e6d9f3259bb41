// HEIC and AVIF both through libheif (one library rather than libavif
// beside it; HEVC by libde265, AV1 by dav1d or libaom): the primary picture,
// turned as its irot and imir boxes say (libheif does that, and a HEIF's
// EXIF orientation is not to be applied again), deeper colour brought to 8
// bits.
#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/photos/photo_decoders.h"
#include "platform/photos/photo_limits.h"

namespace orrin {
namespace {

// These deleters let unique_ptr give each libheif object back through its own C function on every
// return path. unique_ptr skips the deleter for a null pointer, so a call that produced nothing
// needs no special case.
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

// Running out of memory is told apart, since it says nothing about the file. The library's text is
// copied into a string here, so the Error doesn't depend on the context that reported it.
Error Damaged(const heif_error& error) {
    if (error.code == heif_error_Memory_allocation_error) return Error("not enough memory");
    return Error(std::string("damaged HEIF: ") + (error.message != nullptr ? error.message : "unreadable"));
}

}  // namespace

// Nothing here calls heif_deinit, so the library stays initialised for the decodes that follow.
Expected<void> PrepareHeifDecoder() {
    // Loads the codec plugins, which the sandbox would not let it open later.
    const heif_error error = heif_init(nullptr);
    if (error.code != heif_error_Ok) return Fail(std::string("cannot start the HEIF decoder: ") + error.message);
    return {};
}

// The target is left unnamed because this decoder ignores it: the picture is decoded at full size.
// The context is declared first and so destroyed last, after the image and handle taken from it.
Expected<DecodedPhoto> DecodeHeifPhoto(std::span<const uint8_t> file, PhotoTarget) {
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return Fail("not enough memory");
    heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(kMaxPhotoSide));
    // The context reads straight from the caller's bytes, so `file` must stay valid until this
    // function returns.
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr);
    if (error.code != heif_error_Ok) return Fail(Damaged(error));
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    // Ownership is taken before the error is looked at, so the early return below releases
    // whatever was set.
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (error.code != heif_error_Ok) return Fail(Damaged(error));
    const int width = heif_image_handle_get_width(handle.get()), height = heif_image_handle_get_height(handle.get());
    if (auto size = CheckPhotoSize(width, height); !size) return Fail(size.error());
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (error.code != heif_error_Ok) return Fail(Damaged(error));
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The copy below runs by the handle's size, not the decoded one; a smaller plane would be read
    // past its end.
    if (plane == nullptr || decodedWidth != width || decodedHeight != height) return Fail("damaged HEIF: the picture is not the size it claims");
    DecodedPhoto photo = DecodedPhoto::Allocate(width, height, alpha ? 4 : 3, Orientation::Upright);
    // Rows are copied singly because libheif may pad them: 101 RGB pixels fill 303 bytes, while
    // `stride` can be larger. Widening before the multiplication keeps the offset from overflowing
    // an int.
    for (int32_t y = 0; y < height; ++y) std::memcpy(photo.Row(y), plane + static_cast<size_t>(y) * static_cast<size_t>(stride), photo.Stride());
    // Colour already multiplied by its alpha must not be multiplied again: 200 at alpha 128
    // becomes about 100, and a second pass would darken it to about 50.
    if (alpha && !heif_image_handle_is_premultiplied_alpha(handle.get())) PremultiplyOverBlack(photo);
    return photo;
}

}  // namespace orrin
