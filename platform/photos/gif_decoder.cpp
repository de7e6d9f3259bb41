// GIF through giflib (small; its record-by-record calls let us stop after the
// first frame): the first frame only, read record by record (never
// the whole animation), laid on the logical screen; what it leaves
// uncovered, and its transparent colour, show black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/photos/photo_decoders.h"

namespace orrin {
namespace {

struct Cursor {
    std::span<const uint8_t> file;
    size_t at = 0;
};

int Read(GifFileType* gif, GifByteType* out, int size) {
    auto* cursor = static_cast<Cursor*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(std::max(size, 0)), cursor->file.size() - cursor->at);
    std::memcpy(out, cursor->file.data() + cursor->at, n);
    cursor->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

Error Damaged(int code) {
    const char* text = GifErrorString(code);
    return Error(std::string("damaged GIF: ") + (text != nullptr ? text : "unknown error"));
}

// The rows of an interlaced frame in the order they are stored.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced) {
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int32_t y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    static constexpr int32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

}  // namespace

Expected<DecodedPhoto> DecodeGifPhoto(std::span<const uint8_t> file, PhotoTarget) {
    Cursor cursor{file};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&cursor, Read, &error));
    if (!gif) return Fail(Damaged(error));
    if (auto size = CheckPhotoSize(gif->SWidth, gif->SHeight); !size) return Fail(size.error());
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return Fail(Damaged(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) return Fail("a GIF with no picture in it");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return Fail(Damaged(gif->Error));
            while (block != nullptr) {
                GraphicsControlBlock control;
                if (code == GRAPHICS_EXT_FUNC_CODE && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
                code = 0;  // later blocks of the same extension are its data
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return Fail(Damaged(gif->Error));
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) return Fail(Damaged(gif->Error));
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return Fail("damaged GIF: a frame with no colours or no size");
        // The whole frame first, then the screen it lies on: a few bytes
        // claiming a screen of 90 million pixels must not cost 270 MB
        // before their frame turns out to be missing.
        if (auto size = CheckPhotoSize(frame.Width, frame.Height); !size) return Fail(size.error());
        const auto frameWidth = static_cast<size_t>(frame.Width);
        std::vector<GifPixelType> indices(frameWidth * static_cast<size_t>(frame.Height));
        for (int32_t y : RowOrder(frame.Height, frame.Interlace)) {
            if (DGifGetLine(gif.get(), &indices[static_cast<size_t>(y) * frameWidth], frame.Width) != GIF_OK)
                return Fail(Damaged(gif->Error));
        }
        DecodedPhoto photo = DecodedPhoto::Allocate(gif->SWidth, gif->SHeight, 3, Orientation::Upright);
        std::memset(photo.pixels.Data(), 0, photo.Stride() * static_cast<size_t>(photo.height));
        for (int32_t y = 0; y < frame.Height; ++y) {
            const int32_t row = frame.Top + y;
            if (row < 0 || row >= photo.height) continue;
            uint8_t* out = photo.Row(row);
            const GifPixelType* line = &indices[static_cast<size_t>(y) * frameWidth];
            for (int32_t x = 0; x < frame.Width; ++x) {
                const int32_t column = frame.Left + x;
                const int index = line[x];
                if (column < 0 || column >= photo.width || index == transparent || index >= colours->ColorCount) continue;
                const GifColorType c = colours->Colors[index];
                uint8_t* p = out + static_cast<size_t>(column) * 3;
                p[0] = c.Red;
                p[1] = c.Green;
                p[2] = c.Blue;
            }
        }
        return photo;
    }
}

}  // namespace orrin
