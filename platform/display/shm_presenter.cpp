/*
 * Converts RGB565 frames into one MIT-SHM image and has the X server copy it from there into the
 * widget's window, over Qt's own xcb connection. A frame passes through Prepare, Convert and Send
 * in that order. The image outlives the frame, so an expose or a widget paint is answered by
 * sending it again. hasFrame_ gates those resends and is set only after the image has been filled
 * at its current size. Once Prepare fails, a QtPresenter takes over and later frames go straight
 * to it.
 */
#include "platform/display/shm_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/qt_presenter.h"
#include "platform/display/rect_merge.h"
#include "platform/graphics/pixel_ops.h"

namespace orrin {
namespace {

// Null without a QGuiApplication, or when Qt runs on a platform other than X11. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* QtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The extension data is xcb's own cache and must not be freed; the version reply is the caller's
// to free, hence Owned.
bool ServerHasShm(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (ext == nullptr || !ext->present) return false;
    return Owned(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) != nullptr;
}

}  // namespace

// Checks only the connection and the extension. Whether the window's visual and the segment will
// do is first known in Prepare, so a presenter made here may still end up using the fallback.
std::unique_ptr<ShmPresenter> ShmPresenter::Create(QWidget* widget) {
    xcb_connection_t* c = QtConnection();
    if (c == nullptr || !ServerHasShm(c)) return nullptr;
    return std::unique_ptr<ShmPresenter>(new ShmPresenter(widget, c));
}

// From here on the filter swallows the widget's paints, even before the first frame.
ShmPresenter::ShmPresenter(QWidget* widget, xcb_connection_t* connection) : widget_(widget), connection_(connection) {
    widget_->installEventFilter(this);
    merged_.reserve(256);
}

ShmPresenter::~ShmPresenter() {
    if (widget_) widget_->removeEventFilter(this);
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    Release();
}

// Clearing hasFrame_ makes the next frame a fresh one and turns any SendWhole still queued into a
// no-op.
void ShmPresenter::Release() {
    segment_.Reset();
    gc_.Reset();
    xcb_flush(connection_);
    width_ = height_ = 0;
    hasFrame_ = false;
}

// Cheap to call for each frame: an unchanged size returns at once. Otherwise everything is rebuilt
// and the size is stored last, so a failed attempt leaves it at 0 x 0. After false, the caller
// must call Release.
bool ShmPresenter::Prepare(int32_t width, int32_t height) {
    if (segment_ && width == width_ && height == height_) return true;
    Release();
    // winId creates the native window if there is none yet, which windowHandle below relies on.
    window_ = static_cast<uint32_t>(widget_->winId());

    // The window's depth and visual decide the pixel layout of the image.
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr));
    const auto geometry = Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
    // A failed query leaves 0 here, which matches no visual, so the search below ends in a
    // refusal.
    const xcb_visualid_t visual = attributes ? attributes->visual : 0;
    depth_ = geometry ? geometry->depth : 0;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Convert writes the pixels without swapping bytes, so the server must take the low byte
    // first.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    int bitsPerPixel = 0;
    // Depth is not storage size: a window of depth 24 usually takes 32 bits per pixel, so the size
    // is looked up among the server's formats.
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

    // Multiplied as size_t so that large frames do not overflow int: 3840 x 2160 at 4 bytes is
    // 33177600.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel_);
    segment_ = ShmSegment::Attach(connection_, bytes);
    if (!segment_) return false;
    // Exposes go to the QWindow and not to the widget, so it needs a filter of its own, moved
    // along if the widget has got another window.
    if (QWindow* handle = widget_->windowHandle(); handle != nullptr && handle != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = handle;
        watchedWindow_->installEventFilter(this);
    }
    gc_ = XcbGc(connection_, xcb_generate_id(connection_));
    const uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_.get(), window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    width_ = width;
    height_ = height;
    return true;
}

void ShmPresenter::Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    const TRect whole{0, 0, width, height};
    PresentChanged(pixels, width, height, pitchBytes, std::span<const TRect>(&whole, 1));
}

void ShmPresenter::PresentChanged(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                                  std::span<const TRect> changed) {
    if (fallback_) {
        fallback_->PresentChanged(pixels, width, height, pitchBytes, changed);
        return;
    }
    if (!widget_ || width <= 0 || height <= 0) return;
    // Must be worked out before Prepare, which overwrites the stored size and may clear hasFrame_.
    const bool fresh = !hasFrame_ || width != width_ || height != height_;
    if (!Prepare(width, height)) {
        // This server or window will not take the shared image: Qt paints from now on.
        Release();
        // The filter has to go first, or it would go on swallowing the paints that the QtPresenter
        // draws in.
        widget_->removeEventFilter(this);
        fallback_ = std::make_unique<QtPresenter>(widget_);
        fallback_->Present(pixels, width, height, pitchBytes);
        return;
    }
    const TRect whole{0, 0, width, height};
    // A new image holds nothing of earlier frames, so the caller's rectangles are not enough.
    if (fresh) changed = std::span<const TRect>(&whole, 1);
    for (const TRect& r : changed) Convert(pixels, pitchBytes, r.Intersect(whole));
    hasFrame_ = true;
    Send(changed);
}

// The rectangle must already lie within the frame. Image rows are packed: at width 800 and 4 bytes
// a pixel, pixel (10, 2) is at byte 2 * 3200 + 40 = 6440.
void ShmPresenter::Convert(const uint16_t* pixels, int32_t pitchBytes, const TRect& r) {
    if (r.IsEmpty()) return;
    const auto* source = reinterpret_cast<const std::byte*>(pixels);
    auto* image = static_cast<std::byte*>(segment_.Memory());
    const ptrdiff_t imagePitch = static_cast<ptrdiff_t>(width_) * bytesPerPixel_;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const auto* in = reinterpret_cast<const Rgb565*>(source + static_cast<ptrdiff_t>(y) * pitchBytes) + r.left;
        std::byte* out = image + y * imagePitch + static_cast<ptrdiff_t>(r.left) * bytesPerPixel_;
        if (bytesPerPixel_ == 4) {
            ExpandRow565ToRgb32(in, reinterpret_cast<uint32_t*>(out), r.Width());
        } else {
            std::memcpy(out, in, static_cast<size_t>(r.Width()) * 2);
        }
    }
}

void ShmPresenter::Send(std::span<const TRect> rects) {
    // A few larger rectangles instead of many small ones.
    MergeRects(rects, TRect{0, 0, width_, height_}, merged_);
    for (const TRect& r : merged_) {
        // Source and destination positions are equal, so each pixel keeps its place in the window.
        xcb_shm_put_image(connection_, window_, gc_.get(), static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                          static_cast<uint16_t>(r.left), static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.Width()),
                          static_cast<uint16_t>(r.Height()), static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                          depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_.Id(), 0);
    }
    // No reply is awaited, so without the flush the puts could stay in xcb's buffer.
    xcb_flush(connection_);
}

// Runs from the event queue, by which time the image may have been released; hence the checks.
void ShmPresenter::SendWhole() {
    if (!hasFrame_ || !segment_) return;
    const TRect whole{0, 0, width_, height_};
    Send(std::span<const TRect>(&whole, 1));
}

bool ShmPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Expose && hasFrame_) {
        // Qt answers an expose by showing its own backing store, which does
        // not hold the frames; the persistent image goes over it right after.
        QMetaObject::invokeMethod(this, [this] { SendWhole(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched == widget_ && event->type() == QEvent::Paint && !fallback_) {
        // Nothing is drawn into Qt's backing store: left untouched it costs no
        // memory (a whole screen of it at 4K) and shows black, the window's
        // colour before its first frame. Qt puts that black on the window
        // right after this paint, so the persistent image follows it.
        if (hasFrame_) QMetaObject::invokeMethod(this, [this] { SendWhole(); }, Qt::QueuedConnection);
        // Consumed with or without a frame, so the widget's own paintEvent does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orrin
