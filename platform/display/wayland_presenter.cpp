#include "platform/display/wayland_presenter.h"

#include <wayland-client.h>

#include <limits>

#include "platform/display/frame_conversion.h"
#include "platform/display/qt_presenter.h"
#include "platform/wayland/qt_wayland.h"
#include "platform/wayland/shm_global.h"

namespace orrin {
namespace {

constexpr int kBytesPerPixel = 4;  // XRGB8888, which every compositor takes
// Changed rectangles kept for the next commit before they become one.
constexpr size_t kUnsentRoom = 512;

void OnRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
constexpr wl_buffer_listener kBufferListener{&OnRelease};

}  // namespace

std::unique_ptr<WaylandPresenter> WaylandPresenter::Create(QWidget* widget) {
    wl_display* display = QtWaylandDisplay();
    if (display == nullptr) return nullptr;
    std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter(widget, display));
    if (!presenter->shm_) return nullptr;  // a compositor without shared memory: Qt's painting
    return presenter;
}

WaylandPresenter::WaylandPresenter(QWidget* widget, wl_display* display)
    : widget_(widget),
      display_(display),
      queue_(wl_display_create_queue(display)),
      shm_(BindShm(display, queue_.get())),
      unpainted_(std::make_unique<UnpaintedWindow>(widget, [this] { ShowAgain(); })) {
    unsent_.reserve(kUnsentRoom);
    rewrite_.reserve(kUnsentRoom);
}

WaylandPresenter::~WaylandPresenter() {
    unpainted_.reset();
    Release();
    shm_.reset();  // every proxy on the queue goes before it
}

void WaylandPresenter::Release() {
    if (populated_.valid()) populated_.wait();  // the worker has done with the memory
    populated_ = {};
    // The compositor keeps what it needs of a buffer destroyed while it shows it.
    for (Buffer& b : buffers_) b = Buffer{};
    pool_ = ShmPool{};
    if (display_ != nullptr) wl_display_flush(display_);
    surface_ = nullptr;
    newest_ = -1;
    unsent_.clear();
    width_ = height_ = 0;
    hasFrame_ = false;
}

bool WaylandPresenter::Prepare(int32_t width, int32_t height) {
    wl_surface* surface = QtWaylandSurface(unpainted_->Window());
    if (pool_ && width == width_ && height == height_) {
        // Buffers made before Qt made the surface are the first surface's.
        if (surface_ == nullptr) surface_ = surface;
        if (surface == nullptr || surface == surface_) return true;
    }
    // A new size, or a surface Qt made anew on a show: buffers that the old
    // one may hold are never reused.
    Release();
    if (int64_t{width} * kBytesPerPixel > std::numeric_limits<int32_t>::max()) return false;
    const int32_t stride = width * kBytesPerPixel;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / kBuffers) return false;
    pool_ = ShmPool::Create(shm_.get(), bytes * kBuffers);
    if (!pool_) return false;
    for (int i = 0; i < kBuffers; ++i) {
        Buffer& b = buffers_[static_cast<size_t>(i)];
        b.buffer = pool_.MakeBuffer(bytes * static_cast<size_t>(i), width, height, stride, WL_SHM_FORMAT_XRGB8888);
        if (!b.buffer) return false;
        b.pixels = pool_.Memory() + bytes * static_cast<size_t>(i);
        wl_buffer_add_listener(b.buffer.get(), &kBufferListener, &b.busy);
    }
    stale_.Reset(TRect{0, 0, width, height});
    surface_ = surface;
    width_ = width;
    height_ = height;
    return true;
}

void WaylandPresenter::Expect(int32_t width, int32_t height) {
    if (fallback_ || !widget_ || width <= 0 || height <= 0) return;
    if (pool_ && width == width_ && height == height_) return;
    if (!Prepare(width, height)) return;  // the first frame finds out again and falls back
    std::byte* memory = buffers_[0].pixels;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel;
    populated_ = PopulateOnWorker(memory, bytes);
}

void WaylandPresenter::Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    const TRect whole{0, 0, width, height};
    PresentChanged(pixels, width, height, pitchBytes, std::span<const TRect>(&whole, 1));
}

int WaylandPresenter::FreeBuffer() {
    // Releases the compositor has sent since the last frame (Qt's connection
    // reads them off the socket; they wait on our queue).
    wl_display_dispatch_queue_pending(display_, queue_.get());
    for (int i = 0; i < kBuffers; ++i)
        if (!buffers_[static_cast<size_t>(i)].busy) return i;
    return -1;
}

void WaylandPresenter::PresentChanged(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                                      std::span<const TRect> changed) {
    if (fallback_) {
        fallback_->PresentChanged(pixels, width, height, pitchBytes, changed);
        return;
    }
    if (!widget_ || width <= 0 || height <= 0) return;
    if (!Prepare(width, height)) {
        // The compositor will not take these buffers: Qt paints from now on.
        Release();
        unpainted_.reset();
        fallback_ = std::make_unique<QtPresenter>(widget_);
        fallback_->Present(pixels, width, height, pitchBytes);
        return;
    }
    const TRect whole{0, 0, width, height};
    if (!hasFrame_) changed = std::span<const TRect>(&whole, 1);
    if (populated_.valid()) {
        populated_.wait();
        populated_ = {};
    }
    stale_.FrameChanged(changed);
    if (unsent_.size() + changed.size() > kUnsentRoom) {
        unsent_.assign(1, whole);  // long unshown (hidden, say): all of it then
    } else {
        unsent_.insert(unsent_.end(), changed.begin(), changed.end());
    }
    hasFrame_ = true;
    const int target = FreeBuffer();
    if (target < 0) {
        // Every buffer is still the compositor's: this frame is left out,
        // and the next one brings what it changed.
        ++skipped_;
        newest_ = -1;
        return;
    }
    Buffer& b = buffers_[static_cast<size_t>(target)];
    stale_.CatchUp(target, rewrite_);
    const FrameView frame{pixels, pitchBytes};
    const ImageView image{b.pixels, width_, height_, kBytesPerPixel};
    if (rewrite_.size() == 1 && rewrite_[0] == whole) {
        ConvertWhole(frame, image);
    } else {
        for (const TRect& r : rewrite_) ConvertRect(frame, image, r);
    }
    newest_ = target;
    Commit(unsent_);
}

void WaylandPresenter::Commit(std::span<const TRect> damage) {
    if (newest_ < 0 || !unpainted_->IsExposed()) return;  // before its first configure a surface takes no buffer
    wl_surface* surface = QtWaylandSurface(unpainted_->Window());
    if (surface == nullptr || surface != surface_) return;  // the next frame moves to the new surface
    Buffer& b = buffers_[static_cast<size_t>(newest_)];
    wl_surface_attach(surface, b.buffer.get(), 0, 0);
    const TRect whole{0, 0, width_, height_};
    const bool inBufferPixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const TRect& c : damage) {
        const TRect r = c.Intersect(whole);
        if (r.IsEmpty()) continue;
        if (inBufferPixels) {
            wl_surface_damage_buffer(surface, r.left, r.top, r.Width(), r.Height());
        } else {
            // Surface coordinates differ from the buffer's where Qt scales it.
            wl_surface_damage(surface, 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
            break;
        }
    }
    wl_surface_commit(surface);
    wl_display_flush(display_);
    b.busy = true;
    unsent_.clear();
}

void WaylandPresenter::ShowAgain() {
    if (!hasFrame_ || newest_ < 0) return;
    const TRect whole{0, 0, width_, height_};
    Commit(std::span<const TRect>(&whole, 1));
}

}  // namespace orrin
