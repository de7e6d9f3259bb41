#include "platform/wayland/wayland_presenter.h"

#include <wayland-client.h>

#include <limits>

#include "platform/display/frame_conversion.h"
#include "platform/display/qt_fallback.h"
#include "platform/wayland/qt_wayland.h"
#include "platform/wayland/wayland_covers.h"
#include "platform/wayland/shm_global.h"

namespace orrin {
namespace {

constexpr int kBytesPerPixel = 4;
// ARGB8888 with every alpha 0xff, which the conversion writes: every
// compositor must take it, as XRGB8888. XRGB8888 made GNOME's compositor
// (mutter 43) keep about one frame's worth of memory per commit for good.
constexpr uint32_t kFormat = WL_SHM_FORMAT_ARGB8888;
// Changed rectangles kept for the next commit before they become one.
constexpr size_t kUnsentRoom = 512;

void OnRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
constexpr wl_buffer_listener kBufferListener{&OnRelease};

}  // namespace

std::unique_ptr<Presenter> WaylandPresenter::Create(QWidget* widget) {
    std::unique_ptr<WaylandPresenter> direct = CreateDirect(widget);
    if (!direct) return nullptr;
    return std::make_unique<QtFallback>(widget, std::move(direct));
}

std::unique_ptr<WaylandPresenter> WaylandPresenter::CreateDirect(QWidget* widget) {
    wl_display* display = QtWaylandDisplay();
    if (display == nullptr) return nullptr;
    std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter(widget, display));
    if (!presenter->globals_.shm) return nullptr;  // a compositor without shared memory: Qt's painting
    return presenter;
}

WaylandPresenter::WaylandPresenter(QWidget* widget, wl_display* display)
    : DirectPresenter(widget),
      display_(display),
      queue_(wl_display_create_queue(display)),
      globals_(BindShm(display, queue_.get())),
      unpainted_(std::make_unique<UnpaintedWindow>(widget, [this] { ShowAgain(); })) {
    unsent_.reserve(kUnsentRoom);
    rewrite_.reserve(kUnsentRoom);
}

WaylandPresenter::~WaylandPresenter() {
    unpainted_.reset();
    Release();
    globals_ = {};  // every proxy on the queue goes before it
}

void WaylandPresenter::Release() {
    AwaitPages();  // the worker has done with the memory
    // The compositor keeps what it needs of a buffer destroyed while it shows it.
    for (Buffer& b : buffers_) b = Buffer{};
    pool_ = ShmPool{};
    frameCallback_.reset();
    onQueue_.reset();
    adopted_ = nullptr;
    if (display_ != nullptr) wl_display_flush(display_);
    surface_ = nullptr;
    newest_ = -1;
    unsent_.clear();
    width_ = height_ = 0;
    hasFrame_ = false;
}

bool WaylandPresenter::PreparedFor(int32_t width, int32_t height) const {
    return pool_ && width == width_ && height == height_;
}

WaylandPresenter::Target WaylandPresenter::TargetNow(int32_t width, int32_t height) {
    if (OutputsCovered()) {
        const CoverTarget cover = PictureCover(width, height);
        // Sized by the compositor, a cover takes a buffer.
        return Target{cover.surface, cover.serial, cover.surface != nullptr};
    }
    return Target{QtWaylandSurface(unpainted_->Window()), 0, unpainted_->IsExposed()};
}

bool WaylandPresenter::Prepare(int32_t width, int32_t height) {
    const Target target = TargetNow(width, height);
    wl_surface* surface = target.surface;
    if (PreparedFor(width, height)) {
        // Buffers made before the surface was there are the first surface's.
        if (surface_ == nullptr) {
            surface_ = surface;
            surfaceSerial_ = target.serial;
        }
        if (surface == nullptr || (surface == surface_ && target.serial == surfaceSerial_)) return true;
    }
    // A new size, or a surface Qt made anew on a show: buffers that the old
    // one may hold are never reused.
    Release();
    if (int64_t{width} * kBytesPerPixel > std::numeric_limits<int32_t>::max()) return false;
    const int32_t stride = width * kBytesPerPixel;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()) / kBuffers) return false;
    pool_ = ShmPool::Create(globals_.shm.get(), bytes * kBuffers);
    if (!pool_) return false;
    for (int i = 0; i < kBuffers; ++i) {
        Buffer& b = buffers_[static_cast<size_t>(i)];
        b.buffer = pool_.MakeBuffer(bytes * static_cast<size_t>(i), width, height, stride, kFormat);
        if (!b.buffer) return false;
        b.pixels = pool_.Memory() + bytes * static_cast<size_t>(i);
        wl_buffer_add_listener(b.buffer.get(), &kBufferListener, &b.busy);
    }
    stale_.Reset(TRect{0, 0, width, height});
    surface_ = surface;
    surfaceSerial_ = target.serial;
    width_ = width;
    height_ = height;
    return true;
}

std::span<std::byte> WaylandPresenter::FirstImage() {
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * kBytesPerPixel;
    return {buffers_[0].pixels, bytes};
}

const wl_callback_listener WaylandPresenter::kFrameListener{&WaylandPresenter::OnFrameDone};

void WaylandPresenter::OnFrameDone(void* data, wl_callback*, uint32_t) {
    static_cast<WaylandPresenter*>(data)->frameCallback_.reset();
}

bool WaylandPresenter::ReadyForFrame() {
    wl_display_dispatch_queue_pending(display_, queue_.get());
    // A callback asked of a surface since replaced (by Qt on a show, or a
    // cover whose output went) never comes.
    if (frameCallback_ && Widget() == nullptr) frameCallback_.reset();
    if (frameCallback_) {
        const Target target = TargetNow(width_, height_);
        if (target.surface != adopted_ || target.serial != adoptedSerial_) frameCallback_.reset();
    }
    if (!frameCallback_ && hasFrame_) ShowOnNewTarget();
    return !frameCallback_;
}

// A cover's surface takes buffers only once the compositor has sized it,
// which may come after the frame it should show: that frame goes up then,
// not at the next change (which a still picture may not have for a while).
// (Qt's own window says so itself when it is exposed: ShowAgain.)
void WaylandPresenter::ShowOnNewTarget() {
    const Target target = TargetNow(width_, height_);
    if (!target.exposed || target.surface == nullptr) return;
    if (target.surface == adopted_ && target.serial == adoptedSerial_) return;  // shown there already
    if (surface_ == nullptr) {
        // Buffers made before the surface was there are the first surface's.
        surface_ = target.surface;
        surfaceSerial_ = target.serial;
    }
    ShowAgain();
}

void WaylandPresenter::Adopt(wl_surface* surface, uint64_t serial) {
    frameCallback_.reset();
    onQueue_.reset(static_cast<wl_surface*>(wl_proxy_create_wrapper(surface)));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue_.get()), queue_.get());
    adopted_ = surface;
    adoptedSerial_ = serial;
    // Opaque: the compositor need not blend it with what lies below, and
    // may leave that undrawn. Surface coordinates, whatever the scale.
    if (!globals_.compositor) return;
    WlRegion opaque(wl_compositor_create_region(globals_.compositor.get()));
    if (!opaque) return;
    wl_region_add(opaque.get(), 0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
    wl_surface_set_opaque_region(onQueue_.get(), opaque.get());
}

int WaylandPresenter::FreeBuffer() {
    // Releases the compositor has sent since the last frame (Qt's connection
    // reads them off the socket; they wait on our queue).
    wl_display_dispatch_queue_pending(display_, queue_.get());
    for (int i = 0; i < kBuffers; ++i)
        if (!buffers_[static_cast<size_t>(i)].busy) return i;
    return -1;
}

void WaylandPresenter::Show(const Frame& frame, std::span<const TRect> changed) {
    const TRect whole = frame.Whole();
    if (!hasFrame_) changed = std::span<const TRect>(&whole, 1);
    stale_.FrameChanged(changed);
    if (unsent_.size() + changed.size() > kUnsentRoom) {
        unsent_.assign(1, whole);  // long unshown (hidden, say): all of it then
    } else {
        unsent_.insert(unsent_.end(), changed.begin(), changed.end());
    }
    hasFrame_ = true;
    if (unsent_.empty()) return;  // nothing new: the compositor is left alone
    const int target = ReadyForFrame() ? FreeBuffer() : -1;
    if (target < 0) {
        // The compositor has not asked for a frame yet, or every buffer is
        // still its own: this frame is left out, and the next one brings
        // what it changed.
        newest_ = -1;
        return;
    }
    Buffer& b = buffers_[static_cast<size_t>(target)];
    stale_.CatchUp(target, rewrite_);
    const FrameView view{frame.pixels, frame.pitchBytes};
    const ImageView image{b.pixels, width_, height_, kBytesPerPixel};
    if (rewrite_.size() == 1 && rewrite_[0] == whole) {
        ConvertWhole(view, image);
    } else {
        for (const TRect& r : rewrite_) ConvertRect(view, image, r);
    }
    newest_ = target;
    Commit(unsent_);
}

void WaylandPresenter::Commit(std::span<const TRect> damage) {
    if (newest_ < 0) return;
    const Target target = TargetNow(width_, height_);
    if (!target.exposed) return;  // before its first configure a surface takes no buffer
    wl_surface* surface = target.surface;
    // The next frame moves to a new surface.
    if (surface == nullptr || surface != surface_ || target.serial != surfaceSerial_) return;
    if (surface != adopted_ || target.serial != adoptedSerial_) Adopt(surface, target.serial);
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
    // The next commit waits until the compositor asks for it, which it does
    // not while nothing of the surface is seen.
    frameCallback_.reset(wl_surface_frame(onQueue_.get()));
    if (frameCallback_) wl_callback_add_listener(frameCallback_.get(), &kFrameListener, this);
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
