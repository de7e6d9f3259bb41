#include "platform/x11/shm_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/frame_conversion.h"
#include "platform/display/qt_fallback.h"
#include "platform/display/rect_merge.h"

namespace orrin {
namespace {

xcb_connection_t* QtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

bool ServerHasShm(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (ext == nullptr || !ext->present) return false;
    return Owned(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) != nullptr;
}

// The scanline pad in bits of the server's pixmap format for `depth`.
int ScanlinePad(const xcb_setup_t* setup, uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->scanline_pad;
    return 32;
}

// A whole frame is put in requests of about this many bytes: small enough
// for every server's request length and for the cache.
constexpr size_t kStripBytes = size_t{240} << 10;

}  // namespace

std::unique_ptr<Presenter> ShmPresenter::Create(QWidget* widget) {
    std::unique_ptr<ShmPresenter> direct = CreateDirect(widget);
    if (!direct) return nullptr;
    return std::make_unique<QtFallback>(widget, std::move(direct));
}

std::unique_ptr<ShmPresenter> ShmPresenter::CreateDirect(QWidget* widget) {
    xcb_connection_t* c = QtConnection();
    if (c == nullptr || !ServerHasShm(c)) return nullptr;
    return std::unique_ptr<ShmPresenter>(new ShmPresenter(widget, c));
}

ShmPresenter::ShmPresenter(QWidget* widget, xcb_connection_t* connection)
    : DirectPresenter(widget),
      unpainted_(std::make_unique<UnpaintedWindow>(widget, [this] { SendWhole(); })),
      connection_(connection) {
    merged_.reserve(256);
}

ShmPresenter::~ShmPresenter() {
    unpainted_.reset();
    Release();
}

void ShmPresenter::Release() {
    AwaitServer();  // the server has done with the segment before it goes
    AwaitPages();   // and so has the worker
    segment_.Reset();
    gc_.Reset();
    xcb_flush(connection_);
    width_ = height_ = 0;
    hasFrame_ = false;
}

bool ShmPresenter::PreparedFor(int32_t width, int32_t height) const {
    return segment_ && width == width_ && height == height_;
}

bool ShmPresenter::Prepare(int32_t width, int32_t height) {
    if (PreparedFor(width, height)) return true;
    Release();
    window_ = static_cast<uint32_t>(Widget()->winId());
    unpainted_->Window();  // made by winId() if it was not there: its exposes are ours from now on

    // The window's depth and visual decide the pixel layout of the image.
    // Both asked before either answer is awaited: one round trip, not two.
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(connection_, window_);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection_, window_);
    const auto attributes = Owned(xcb_get_window_attributes_reply(connection_, attributesAsked, nullptr));
    const auto geometry = Owned(xcb_get_geometry_reply(connection_, geometryAsked, nullptr));
    const xcb_visualid_t visual = attributes ? attributes->visual : 0;
    depth_ = geometry ? geometry->depth : 0;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    int bitsPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth_) bitsPerPixel = f.data->bits_per_pixel;
    const xcb_visualtype_t* type = nullptr;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem && type == nullptr; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && type == nullptr; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual) {
                    type = v.data;
                    break;
                }
    if (type == nullptr || type->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return false;
    if (bitsPerPixel == 32 && type->red_mask == 0xFF0000 && type->green_mask == 0xFF00 && type->blue_mask == 0xFF) {
        bytesPerPixel_ = 4;
    } else if (bitsPerPixel == 16 && type->red_mask == 0xF800 && type->green_mask == 0x07E0 &&
               type->blue_mask == 0x001F) {
        bytesPerPixel_ = 2;
    } else {
        return false;
    }

    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel_);
    segment_ = ShmSegment::Attach(connection_, bytes);
    if (!segment_) return false;
    gc_ = XcbGc(connection_, xcb_generate_id(connection_));
    const uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_.get(), window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    width_ = width;
    height_ = height;
    // Rows of a put padded as the server's format for the depth has them.
    const int pad = ScanlinePad(setup, depth_);
    stripPitch_ = (static_cast<ptrdiff_t>(width) * bitsPerPixel + pad - 1) / pad * pad / 8;
    const size_t requestBytes = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    const size_t longest = std::min(kStripBytes, requestBytes - 64);
    stripRows_ = static_cast<int32_t>(std::clamp<ptrdiff_t>(static_cast<ptrdiff_t>(longest) / stripPitch_, 1, height));
    strip_.assign(static_cast<size_t>(stripRows_) * static_cast<size_t>(stripPitch_), std::byte{0});
    return true;
}

// The first frame goes in strips, and the image's pages are put in place
// after it (Show): a worker doing it now would take a processor from the
// first frame's making.
std::span<std::byte> ShmPresenter::FirstImage() { return {}; }

void ShmPresenter::Show(const Frame& frame, std::span<const TRect> changed) {
    const FrameView view{frame.pixels, frame.pitchBytes};
    const ImageView image{static_cast<std::byte*>(segment_.Memory()), width_, height_, bytesPerPixel_};
    if (!hasFrame_) {  // Prepare made the image anew at another size as well
        // The whole frame goes out first, converted strip by strip into a
        // buffer that stays in the cache: the server copies it from the
        // connection into the window at once, where a put from the fresh
        // image would have both sides fault its pages in one by one first.
        PutInStrips([&](int32_t y, std::byte* row) {
            ConvertRect(FrameView{frame.Row(y), frame.pitchBytes}, ImageView{row, width_, 1, bytesPerPixel_},
                        TRect{0, 0, width_, 1});
        });
        // Then the image, which later frames change in part and exposes send
        // again: its pages in place first, in far fewer faults than the
        // conversion's writes would take.
        PopulatePages(image.pixels, static_cast<size_t>(image.Pitch()) * static_cast<size_t>(height_));
        ConvertWhole(view, image);
        hasFrame_ = true;
        return;
    }
    const TRect whole = frame.Whole();
    AwaitServer();  // the image is not rewritten while the server may still read the last put
    for (const TRect& r : changed) ConvertRect(view, image, r.Intersect(whole));
    Send(changed);
}

void ShmPresenter::PutInStrips(const std::function<void(int32_t, std::byte*)>& fillRow) {
    // The strips land as one put would: no other client (a compositor, a
    // program reading the screen) is served while part of them is there.
    xcb_grab_server(connection_);
    for (int32_t top = 0; top < height_; top += stripRows_) {
        const int32_t rows = std::min(stripRows_, height_ - top);
        for (int32_t r = 0; r < rows; ++r) fillRow(top + r, strip_.data() + static_cast<ptrdiff_t>(r) * stripPitch_);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_.get(), static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, depth_,
                      static_cast<uint32_t>(static_cast<ptrdiff_t>(rows) * stripPitch_),
                      reinterpret_cast<const uint8_t*>(strip_.data()));
    }
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
}

void ShmPresenter::Send(std::span<const TRect> rects) {
    // A few larger rectangles instead of many small ones.
    MergeRects(rects, TRect{0, 0, width_, height_}, merged_);
    for (const TRect& r : merged_) {
        xcb_shm_put_image(connection_, window_, gc_.get(), static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                          static_cast<uint16_t>(r.left), static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.Width()),
                          static_cast<uint16_t>(r.Height()), static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                          depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_.Id(), 0);
    }
    // A reply comes only after the server has carried out every request
    // before it, the puts included: once it is there, the image is free again.
    fence_ = xcb_get_input_focus(connection_).sequence;
    fencePending_ = true;
    xcb_flush(connection_);
}

void ShmPresenter::AwaitServer() {
    if (!fencePending_) return;
    fencePending_ = false;
    xcb_get_input_focus_cookie_t cookie{fence_};
    // Long answered by the next frame; an error or a lost connection ends the wait as well.
    std::free(xcb_get_input_focus_reply(connection_, cookie, nullptr));
}

// An expose: the whole image again, in strips as the first frame went (the
// server need not read every page of the image for it).
void ShmPresenter::SendWhole() {
    if (!hasFrame_ || !segment_) return;
    const auto* image = static_cast<const std::byte*>(segment_.Memory());
    const auto rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(bytesPerPixel_);
    PutInStrips([&](int32_t y, std::byte* row) {
        std::memcpy(row, image + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(rowBytes), rowBytes);
    });
}

}  // namespace orrin
