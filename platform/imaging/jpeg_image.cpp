#include "platform/imaging/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <jpeglib.h>

#include "platform/core/exception.h"
#include "platform/threads/worker_pool.h"

namespace orrin {
namespace {

// The decoder is C: on an error it calls error_exit and must not return. We
// jump back to the step function that started the call, which reports false;
// the C++ caller then throws after the session's destructor has freed every
// buffer the decoder holds. Only libjpeg's own frames lie between setjmp and
// longjmp, so no C++ destructor is skipped.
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

// libjpeg reports damaged data it can step over (a premature end of the data,
// corrupt entropy data, stray bytes before a marker) as warnings and goes on
// with grey or garbage blocks. A picture of ours is never damaged, so a
// warning means the bytes are not what they should be: fail.
void EmitMessage(j_common_ptr info, int level) {
    if (level < 0) ErrorExit(info);
}

struct Session {
    jpeg_decompress_struct info{};
    ErrorState error{};
    bool created = false;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// A decoded picture above this many pixels is refused rather than allocated:
// a damaged header can claim up to 65535 x 65535.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

bool ReadHeaderStep(Session* session, const uint8_t* data, size_t size) {
    session->info.err = jpeg_std_error(&session->error.manager);
    session->error.manager.error_exit = ErrorExit;
    session->error.manager.emit_message = EmitMessage;
    if (setjmp(session->error.jump)) return false;
    session->created = true;
    jpeg_create_decompress(&session->info);
    jpeg_mem_src(&session->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&session->info, TRUE);
    session->info.out_color_space = JCS_RGB;
    return true;
}

bool DecodeStep(Session* session, uint8_t* pixels, size_t stride, JDIMENSION width, JDIMENSION height) {
    if (setjmp(session->error.jump)) return false;
    jpeg_start_decompress(&session->info);
    if (session->info.output_width != width || session->info.output_height != height ||
        session->info.output_components != 3) {
        std::snprintf(session->error.message, sizeof session->error.message, "unexpected output layout");
        return false;
    }
    while (session->info.output_scanline < height) {
        JSAMPROW row = pixels + static_cast<size_t>(session->info.output_scanline) * stride;
        jpeg_read_scanlines(&session->info, &row, 1);
    }
    jpeg_finish_decompress(&session->info);
    return true;
}

[[noreturn]] void Fail(const Session& session) {
    throw EInvalidGraphic(std::string("JPEG picture cannot be read: ") + session.error.message);
}

void OpenHeader(Session& session, std::span<const uint8_t> bytes) {
    if (bytes.empty()) throw EInvalidGraphic("JPEG picture cannot be read: no data");
    if (!ReadHeaderStep(&session, bytes.data(), bytes.size())) Fail(session);
    const uint64_t pixels = uint64_t{session.info.image_width} * session.info.image_height;
    if (pixels == 0 || pixels > kMaxPixels) {
        throw EInvalidGraphic("JPEG picture cannot be read: size " + std::to_string(session.info.image_width) +
                              " x " + std::to_string(session.info.image_height) + " is out of range");
    }
}

static_assert(sizeof(Rgb888) == 3, "decoded rows are written straight into the pixels");

}  // namespace

namespace {

RgbImage DecodeNow(std::span<const uint8_t> bytes) {
    Session session;
    OpenHeader(session, bytes);
    const JDIMENSION width = session.info.image_width;
    const JDIMENSION height = session.info.image_height;
    RgbImage image(static_cast<int32_t>(width), static_cast<int32_t>(height));
    auto* first = reinterpret_cast<uint8_t*>(image.pixels.data());
    if (!DecodeStep(&session, first, size_t{width} * 3, width, height)) Fail(session);
    return image;
}

// The one picture decoded ahead: its bytes, and the image once the worker has made it.
struct Ahead {
    std::span<const uint8_t> bytes;
    std::shared_ptr<RgbImage> image;
    std::future<void> done;  // rethrows what the decoding raised
};

std::mutex aheadMutex;
Ahead ahead;

// The image decoded ahead from bytes equal to `bytes`, taken out of the slot; null if there is none.
std::shared_ptr<RgbImage> TakeAhead(std::span<const uint8_t> bytes) {
    Ahead taken;
    {
        const std::lock_guard lock(aheadMutex);
        if (!ahead.done.valid() || ahead.bytes.size() != bytes.size()) return nullptr;
        if (ahead.bytes.data() != bytes.data() && !std::equal(bytes.begin(), bytes.end(), ahead.bytes.begin()))
            return nullptr;
        taken = std::move(ahead);
        ahead = Ahead{};
    }
    try {
        taken.done.get();
    } catch (...) {
        return nullptr;  // decoded again by the caller, which then reports the failure itself
    }
    return taken.image;
}

}  // namespace

RgbImage DecodeJpeg(std::span<const uint8_t> bytes) {
    if (std::shared_ptr<RgbImage> image = TakeAhead(bytes)) return std::move(*image);
    return DecodeNow(bytes);
}

void DecodeJpegAhead(std::span<const uint8_t> bytes) {
    auto image = std::make_shared<RgbImage>();
    std::future<void> done;
    try {
        done = Workers().Submit([bytes, image] { *image = DecodeNow(bytes); });
    } catch (const std::exception&) {
        return;  // no worker: decoded where it is asked for
    }
    Ahead previous;
    const std::lock_guard lock(aheadMutex);
    previous = std::exchange(ahead, Ahead{bytes, std::move(image), std::move(done)});
}

void TJPEGImage::LoadFromMemory(std::span<const uint8_t> bytes) {
    data_.clear();
    width_ = height_ = 0;
    decoded_.reset();
    Session session;
    OpenHeader(session, bytes);
    data_.assign(bytes.begin(), bytes.end());
    width_ = static_cast<int32_t>(session.info.image_width);
    height_ = static_cast<int32_t>(session.info.image_height);
}

const RgbImage& TJPEGImage::Decoded() {
    if (!decoded_) {
        if (data_.empty()) throw EInvalidGraphic("JPEG picture cannot be read: no picture loaded");
        decoded_ = DecodeJpeg(data_);
    }
    return *decoded_;
}

}  // namespace orrin
