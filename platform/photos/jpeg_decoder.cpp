// JPEG through libjpeg-turbo, scaled while decoding (its IDCT at 1/8, 1/4 or
// 1/2) to the least size that still gives the target all its detail: a
// 24-megapixel photograph for a 1920 x 1080 screen is decoded at half size,
// which costs well under half the time and a quarter of the memory.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h: the message codes

#include "platform/photos/exif_orientation.h"
#include "platform/photos/photo_decoders.h"
#include "platform/photos/photo_layout.h"

namespace orrin {
namespace {

// A progressive file may hold any number of scans, each one a pass over the
// whole picture: thousands of them cost minutes. Cameras and encoders write
// about ten.
constexpr int kMaxScans = 500;

// The decoder is C: on an error it calls error_exit, which must not return.
// We jump back to the step function that started the call, which reports
// false; only libjpeg's own frames lie between setjmp and longjmp, so no C++
// destructor is skipped, and the session's destructor frees what the decoder
// holds.
struct ErrorState {
    jpeg_error_mgr manager;  // first member: the decoder sees only this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    auto* state = reinterpret_cast<ErrorState*>(info->err);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings name damage the decoder steps over. Most are harmless in cameras'
// files (stray bytes before a marker); a file that ends early is a copy cut
// short, which would show grey below the cut: refused.
void EmitMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) ErrorExit(info);
}

void CountScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->is_decompressor && decompress->input_scan_number > kMaxScans) {
        auto* state = reinterpret_cast<ErrorState*>(info->err);
        std::snprintf(state->message, sizeof state->message, "more than %d scans", kMaxScans);
        std::longjmp(state->jump, 1);
    }
}

struct Session {
    jpeg_decompress_struct info{};
    ErrorState error{};
    jpeg_progress_mgr progress{};
    bool created = false;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (created) jpeg_destroy_decompress(&info);
    }
    Error Failure() const { return Error(std::string("damaged JPEG: ") + error.message); }
};

bool ReadHeaderStep(Session* session, const uint8_t* data, size_t size) {
    session->info.err = jpeg_std_error(&session->error.manager);
    session->error.manager.error_exit = ErrorExit;
    session->error.manager.emit_message = EmitMessage;
    if (setjmp(session->error.jump)) return false;
    session->created = true;
    jpeg_create_decompress(&session->info);
    session->progress.progress_monitor = CountScans;
    session->info.progress = &session->progress;
    jpeg_save_markers(&session->info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_mem_src(&session->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&session->info, TRUE);
    return true;
}

// Picks the scale M/8: the smallest whose output still holds `needed`, of
// the four that libjpeg-turbo does with SIMD (1/8, 1/4, 1/2, whole): 6/8
// takes half as long again as decoding whole.
bool ScaleStep(Session* session, StoredSize needed) {
    if (setjmp(session->error.jump)) return false;
    jpeg_decompress_struct& info = session->info;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    info.scale_denom = 8;
    for (unsigned m = 1; m <= 8; m *= 2) {
        info.scale_num = m;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= static_cast<JDIMENSION>(needed.width) &&
            info.output_height >= static_cast<JDIMENSION>(needed.height))
            break;
    }
    // Shrunk by a quarter or more after decoding, the chroma's smooth
    // upsampling is averaged away: the plain one (merged with the colour
    // conversion) costs less.
    info.do_fancy_upsampling = 4 * static_cast<uint64_t>(needed.width) > 3 * uint64_t{info.output_width} ? TRUE : FALSE;
    return true;
}

bool DecodeStep(Session* session, DecodedPhoto* photo, uint8_t* cmykRow) {
    if (setjmp(session->error.jump)) return false;
    jpeg_decompress_struct& info = session->info;
    jpeg_start_decompress(&info);
    const bool cmyk = info.out_color_space == JCS_CMYK;
    while (info.output_scanline < info.output_height) {
        uint8_t* out = photo->Row(static_cast<int32_t>(info.output_scanline));
        JSAMPROW row = cmyk ? cmykRow : out;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) continue;
        if (!cmyk) continue;
        // Adobe's files store CMYK inverted; others plainly.
        const bool inverted = info.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const uint8_t* p = cmykRow + x * 4;
            const unsigned k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned ink = inverted ? p[c] : 255u - p[c];
                out[x * 3 + static_cast<unsigned>(c)] = static_cast<uint8_t>((ink * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

Orientation OrientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        return ReadExifOrientation({m->data, m->data_length});
    }
    return Orientation::Upright;
}

}  // namespace

Expected<DecodedPhoto> DecodeJpegPhoto(std::span<const uint8_t> file, PhotoTarget target) {
    Session session;
    if (!ReadHeaderStep(&session, file.data(), file.size())) return Fail(session.Failure());
    const auto width = static_cast<int32_t>(session.info.image_width);
    const auto height = static_cast<int32_t>(session.info.image_height);
    if (auto size = CheckPhotoSize(width, height); !size) return Fail(size.error());
    const Orientation orientation = OrientationOf(session.info);
    if (!ScaleStep(&session, NeededStoredSize(width, height, orientation, target))) return Fail(session.Failure());
    DecodedPhoto photo = DecodedPhoto::Allocate(static_cast<int32_t>(session.info.output_width),
                                                static_cast<int32_t>(session.info.output_height), 3, orientation);
    std::unique_ptr<uint8_t[]> cmykRow;
    if (session.info.out_color_space == JCS_CMYK) cmykRow.reset(new uint8_t[size_t{session.info.output_width} * 4]);
    if (!DecodeStep(&session, &photo, cmykRow.get())) return Fail(session.Failure());
    return photo;
}

}  // namespace orrin
