// WebP through libwebp, the reference and only full decoder (Debian 12's
// carries the fix for CVE-2023-4863; the helper's sandbox holds whatever is
// left), and its demuxer: the EXIF chunk, and the first frame of an
// animation laid on its canvas. No threads.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/photos/exif_orientation.h"
#include "platform/photos/photo_decoders.h"

namespace orrin {
namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDeleter {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Reading the orientation never fails the photograph: a file the demuxer refuses, one without the
// EXIF flag and one whose flag is set but whose chunk is absent all count as upright. The result
// is only recorded with the pixels, which stay in stored order.
Orientation OrientationIn(const WebPData& data) {
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return Orientation::Upright;
    WebPChunkIterator chunk;
    Orientation orientation = Orientation::Upright;
    // Chunk numbers start at 1, so this asks for the first EXIF chunk. The iterator is released
    // below whether or not one was found.
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) orientation = ReadExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

Expected<DecodedPhoto> FirstFrame(const WebPData& data, Orientation orientation) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return Fail("damaged WebP: the decoder does not match");
    // Colour already multiplied by alpha, as in the still path. The animation decoder works in
    // four-channel modes only, so the photo is allocated with 4 channels even when no frame is
    // transparent.
    options.color_mode = MODE_rgbA;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, AnimDeleter> decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder) return Fail("damaged WebP animation");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return Fail("damaged WebP animation");
    if (auto size = CheckPhotoSize(info.canvas_width, info.canvas_height); !size) return Fail(size.error());
    uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) return Fail("damaged WebP animation: no first frame");
    DecodedPhoto photo = DecodedPhoto::Allocate(static_cast<int32_t>(info.canvas_width), static_cast<int32_t>(info.canvas_height), 4, orientation);
    // The frame belongs to the decoder and goes with it on return, hence the copy. One memcpy for
    // the whole picture relies on Stride() being the canvas width times 4, the row length of the
    // decoder's canvas.
    std::memcpy(photo.pixels.Data(), frame, photo.Stride() * static_cast<size_t>(photo.height));
    return photo;
}

}  // namespace

// The header is read first, so that the size is checked before pixels are allocated. Animations
// then leave for FirstFrame, because WebPDecode handles still pictures only.
Expected<DecodedPhoto> DecodeWebPPhoto(std::span<const uint8_t> file, PhotoTarget) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return Fail("damaged WebP: the file is cut short");
    if (status != VP8_STATUS_OK) return Fail("damaged WebP");
    if (auto size = CheckPhotoSize(features.width, features.height); !size) return Fail(size.error());
    const WebPData data{file.data(), file.size()};
    const Orientation orientation = OrientationIn(data);
    if (features.has_animation) return FirstFrame(data, orientation);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return Fail("damaged WebP: the decoder does not match");
    // This count and the colorspace below must change together: rows are allocated by the one and
    // written by the other.
    const int channels = features.has_alpha ? 4 : 3;
    DecodedPhoto photo = DecodedPhoto::Allocate(features.width, features.height, channels, orientation);
    config.options.use_threads = 0;
    config.output.colorspace = features.has_alpha ? MODE_rgbA : MODE_RGB;  // rgbA: laid over black already
    config.output.is_external_memory = 1;
    // libwebp writes straight into the photo's pixels, with stride and size as its bounds, so no
    // second copy of the picture is held.
    config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(photo.pixels.Data());
    config.output.u.RGBA.stride = static_cast<int>(photo.Stride());
    config.output.u.RGBA.size = photo.Stride() * static_cast<size_t>(photo.height);
    const VP8StatusCode decoded = WebPDecode(file.data(), file.size(), &config);
    // Called before the status is looked at, so failures pass through it too. Memory marked
    // external is left alone, and the photo keeps its pixels.
    WebPFreeDecBuffer(&config.output);
    if (decoded == VP8_STATUS_NOT_ENOUGH_DATA) return Fail("damaged WebP: the file is cut short");
    if (decoded != VP8_STATUS_OK) return Fail("damaged WebP (status " + std::to_string(static_cast<int>(decoded)) + ")");
    return photo;
}

}  // namespace orrin
