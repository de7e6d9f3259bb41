#include "platform/x11/shm_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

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
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr));
    const auto geometry = Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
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
    return true;
}

std::span<std::byte> ShmPresenter::FirstImage() {
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel_);
    return {static_cast<std::byte*>(segment_.Memory()), bytes};
}

void ShmPresenter::Show(const Frame& frame, std::span<const TRect> changed) {
    const bool fresh = !hasFrame_;  // Prepare made the image anew at another size as well
    const TRect whole = frame.Whole();
    if (fresh) changed = std::span<const TRect>(&whole, 1);
    AwaitServer();  // the image is not rewritten while the server may still read the last put
    const FrameView view{frame.pixels, frame.pitchBytes};
    const ImageView image{static_cast<std::byte*>(segment_.Memory()), width_, height_, bytesPerPixel_};
    if (fresh) {
        ConvertWhole(view, image);
    } else {
        for (const TRect& r : changed) ConvertRect(view, image, r.Intersect(whole));
    }
    hasFrame_ = true;
    Send(changed);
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

void ShmPresenter::SendWhole() {
    if (!hasFrame_ || !segment_) return;
    const TRect whole{0, 0, width_, height_};
    Send(std::span<const TRect>(&whole, 1));
}

}  // namespace orrin
