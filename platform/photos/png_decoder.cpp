// PNG through libpng (the reference decoder, small, its limits cover the
// bombs below): every colour type and depth brought to 8-bit RGB or
// RGBA, interlaced or not, the orientation from an eXIf chunk. Text and
// colour-profile chunks are compressed too, and may unpack to gigabytes (a
// decompression bomb): none may take more than kMaxChunkBytes.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/photos/exif_orientation.h"
#include "platform/photos/photo_decoders.h"
#include "platform/photos/photo_limits.h"

namespace orrin {
namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;
constexpr png_uint_32 kMaxStoredChunks = 128;

struct Reader {
    std::span<const uint8_t> file;
    size_t at = 0;
    char message[160] = {};
};

void Read(png_structp png, png_bytep out, size_t size) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (size > reader->file.size() - reader->at) png_error(png, "the file is cut short");
    std::memcpy(out, reader->file.data() + reader->at, size);
    reader->at += size;
}

void OnError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    Reader reader;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    explicit Session(std::span<const uint8_t> file) : reader{file} {}
    ~Session() {
        if (png != nullptr) png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
    }
    Error Failure() const { return Error(std::string("damaged PNG: ") + reader.message); }
};

// libpng jumps back here on an error; nothing between holds a destructor.
bool ReadInfoStep(Session* s, int* channels) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_set_read_fn(s->png, &s->reader, Read);
    png_set_user_limits(s->png, static_cast<png_uint_32>(kMaxPhotoSide), static_cast<png_uint_32>(kMaxPhotoSide));
    png_set_chunk_malloc_max(s->png, kMaxChunkBytes);
    png_set_chunk_cache_max(s->png, kMaxStoredChunks);
    png_read_info(s->png, s->info);
    png_set_expand(s->png);  // palette to RGB, small greys to 8 bits, a transparent colour to alpha
    png_set_strip_16(s->png);
    png_set_gray_to_rgb(s->png);
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    *channels = png_get_channels(s->png, s->info);
    return true;
}

bool ReadImageStep(Session* s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s->png))) return false;
    png_read_image(s->png, rows);
    png_read_end(s->png, s->end);
    return true;
}

Orientation OrientationIn(png_structp png, png_infop info) {
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (info != nullptr && png_get_eXIf_1(png, info, &size, &exif) != 0 && exif != nullptr) return ReadExifOrientation({exif, size});
    return Orientation::Upright;
}

}  // namespace

Expected<DecodedPhoto> DecodePngPhoto(std::span<const uint8_t> file, PhotoTarget) {
    Session s(file);
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.reader, OnError, OnWarning);
    if (s.png == nullptr) return Fail("not enough memory");
    s.info = png_create_info_struct(s.png);
    s.end = png_create_info_struct(s.png);
    if (s.info == nullptr || s.end == nullptr) return Fail("not enough memory");
    int channels = 0;
    if (!ReadInfoStep(&s, &channels)) return Fail(s.Failure());
    const auto width = static_cast<int64_t>(png_get_image_width(s.png, s.info));
    const auto height = static_cast<int64_t>(png_get_image_height(s.png, s.info));
    if (auto size = CheckPhotoSize(width, height); !size) return Fail(size.error());
    if (channels != 3 && channels != 4) return Fail("damaged PNG: " + std::to_string(channels) + " channels");
    DecodedPhoto photo = DecodedPhoto::Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), channels, Orientation::Upright);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < photo.height; ++y) rows[static_cast<size_t>(y)] = photo.Row(y);
    if (!ReadImageStep(&s, rows.data())) return Fail(s.Failure());
    // eXIf may come before the pixels or after them.
    photo.orientation = OrientationIn(s.png, s.info);
    if (photo.orientation == Orientation::Upright) photo.orientation = OrientationIn(s.png, s.end);
    PremultiplyOverBlack(photo);
    return photo;
}

}  // namespace orrin
