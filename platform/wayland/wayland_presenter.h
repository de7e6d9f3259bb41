#pragma once
// WaylandPresenter: shows presented frames 1:1 on a QWidget's own Wayland
// surface from shared-memory buffers the compositor reads, bypassing Qt's
// repaint path.
//
//   std::unique_ptr<Presenter> p = WaylandPresenter::Create(widget);   // null unless Qt runs on Wayland with wl_shm
//
// A few buffers (ARGB8888, every pixel opaque, the surface declared opaque)
// take turns: a frame goes into one the compositor has released, rewritten
// only where that buffer is behind the frame, and is committed with only the
// changed rectangles as damage. A frame that changes nothing is not
// committed. Each commit asks the compositor for a frame callback, and no
// other commit follows until it comes (ReadyForFrame), so an output that is
// off or a surface that is hidden gets nothing. While no buffer is free, or
// the callback has not come, the frame is not drawn, and the next one
// carries its damage; a frame never waits for the compositor. The buffers' events come on a queue
// of the presenter's own, dispatched at each frame on the caller's thread.
// Qt keeps the window and its input but never paints it (UnpaintedWindow),
// so the first thing on the screen is the first frame.
// Where the buffers cannot be made it fails, and Create's QtFallback has Qt
// paint instead. While the outputs are covered (wayland_covers.h) the frames
// go to the primary monitor's cover instead of the widget's window, which
// then stays unseen.

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "platform/display/direct_presenter.h"
#include "platform/display/stale_rects.h"
#include "platform/display/unpainted_window.h"
#include "platform/wayland/shm_global.h"
#include "platform/wayland/shm_pool.h"
#include "platform/wayland/wayland_handles.h"

namespace orrin {

class WaylandPresenter final : public DirectPresenter {
public:
    // The presenter in a QtFallback.
    static std::unique_ptr<Presenter> Create(QWidget* widget);
    // The presenter alone, which shows nothing once it has failed.
    static std::unique_ptr<WaylandPresenter> CreateDirect(QWidget* widget);
    ~WaylandPresenter() override;

    // False from a commit until the compositor asks for the next frame.
    bool ReadyForFrame() override;

    bool HasFrame() const { return hasFrame_; }

    // Two buffers are enough where the compositor lets go of the one shown
    // before as soon as the next is in place; the third covers one that holds
    // on to it until it has drawn.
    static constexpr int kBuffers = 3;

private:
    struct Buffer {
        WlBuffer buffer;
        std::byte* pixels = nullptr;
        bool busy = false;  // the compositor may read it: from its commit until its release
    };

    WaylandPresenter(QWidget* widget, wl_display* display);
    bool PreparedFor(int32_t width, int32_t height) const override;
    bool Prepare(int32_t width, int32_t height) override;  // the buffers at this size, on the window's surface now
    std::span<std::byte> FirstImage() override;  // the first buffer
    void Show(const Frame& frame, std::span<const TRect> changed) override;
    void Release();
    int FreeBuffer();
    void Commit(std::span<const TRect> damage);
    void ShowAgain();
    void ShowOnNewTarget();
    // The surface the frames go to now; serial tells a cover from the one after it.
    struct Target {
        wl_surface* surface = nullptr;
        uint64_t serial = 0;
        bool exposed = false;
    };
    Target TargetNow(int32_t width, int32_t height);
    void Adopt(wl_surface* surface, uint64_t serial);  // our requests on that surface from now on
    static void OnFrameDone(void* data, wl_callback* callback, uint32_t time);
    static const wl_callback_listener kFrameListener;

    wl_display* display_;
    WlEventQueue queue_;
    ShmGlobals globals_;  // bound on queue_, as is everything made through them
    ShmPool pool_;
    std::array<Buffer, kBuffers> buffers_;
    StaleRects stale_{kBuffers};
    uint64_t surfaceSerial_ = 0;
    uint64_t adoptedSerial_ = 0;
    wl_surface* surface_ = nullptr;  // the surface the buffers are made for (Qt makes a new one on each show)
    wl_surface* adopted_ = nullptr;  // the surface onQueue_ wraps
    WlSurfaceWrapper onQueue_;       // Qt's surface, its callbacks coming to queue_
    WlCallback frameCallback_;       // asked for at the last commit; null once it came
    int newest_ = -1;                // the buffer holding the newest frame
    std::vector<TRect> unsent_;      // changed since the last commit
    std::vector<TRect> rewrite_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool hasFrame_ = false;
    std::unique_ptr<UnpaintedWindow> unpainted_;
};

}  // namespace orrin
