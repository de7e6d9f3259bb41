// TIFF through libtiff, the one complete reader (4.5 bounds each of its
// allocations): the first picture of the file, any photometric
// interpretation libtiff can bring to RGBA, its Orientation tag (numbered as
// EXIF's) applied by our own resampler. No allocation of libtiff's may pass
// kMaxAllocation.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/photos/photo_decoders.h"

namespace orrin {
namespace {

constexpr tmsize_t kMaxAllocation = tmsize_t{512} << 20;

struct Cursor {
    std::span<const uint8_t> file;
    toff_t at = 0;
    char message[160] = {};
};

tmsize_t Read(thandle_t handle, void* out, tmsize_t size) {
    auto* c = static_cast<Cursor*>(handle);
    if (size < 0 || c->at > c->file.size()) return 0;
    const size_t n = std::min(static_cast<size_t>(size), static_cast<size_t>(c->file.size() - c->at));
    std::memcpy(out, c->file.data() + c->at, n);
    c->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* c = static_cast<Cursor*>(handle);
    const toff_t base = whence == SEEK_CUR ? c->at : whence == SEEK_END ? c->file.size() : 0;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    c->at = base + offset;
    return c->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<Cursor*>(handle)->file.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* c = static_cast<Cursor*>(user);
    if (c->message[0] == '\0') std::vsnprintf(c->message, sizeof c->message, format, args);
    return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

Expected<DecodedPhoto> DecodeTiffPhoto(std::span<const uint8_t> file, PhotoTarget) {
    Cursor cursor{file};
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &cursor);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &cursor);
    auto damaged = [&cursor] { return Error(std::string("damaged TIFF: ") + (cursor.message[0] ? cursor.message : "unreadable")); };
    // "m": never map the file; it is in memory already.
    std::unique_ptr<TIFF, TiffCloser> tif(
        TIFFClientOpenExt("photo", "rm", &cursor, Read, Write, Seek, Close, Size, NoMap, NoUnmap, options.get()));
    if (!tif) return Fail(damaged());
    uint32_t width = 0, height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) return Fail(damaged());
    if (auto size = CheckPhotoSize(width, height); !size) return Fail(size.error());
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why)) return Fail(std::string("a TIFF this program cannot show: ") + why);
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tif.get(), 1, why)) return Fail(std::string("damaged TIFF: ") + why);
    // Read as stored, top row first; the orientation is ours to apply.
    image.req_orientation = ORIENTATION_TOPLEFT;
    image.orientation = ORIENTATION_TOPLEFT;
    DecodedPhoto photo = DecodedPhoto::Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), 4,
                                                OrientationFromExif(orientation));
    auto* raster = reinterpret_cast<uint32_t*>(photo.pixels.Data());
    const int got = TIFFRGBAImageGet(&image, raster, width, height);
    TIFFRGBAImageEnd(&image);
    if (!got) return Fail(damaged());
    // Packed words to bytes in place; libtiff has already laid any
    // transparency over black (associated alpha).
    auto* bytes = reinterpret_cast<uint8_t*>(raster);
    for (size_t i = 0, n = size_t{width} * height; i < n; ++i) {
        const uint32_t p = raster[i];
        bytes[i * 4] = static_cast<uint8_t>(TIFFGetR(p));
        bytes[i * 4 + 1] = static_cast<uint8_t>(TIFFGetG(p));
        bytes[i * 4 + 2] = static_cast<uint8_t>(TIFFGetB(p));
        bytes[i * 4 + 3] = static_cast<uint8_t>(TIFFGetA(p));
    }
    return photo;
}

}  // namespace orrin
