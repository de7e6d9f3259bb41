#pragma once
// Internal: the objects behind the display interfaces and their lifetimes.
//
// A device keeps the primary and off-screen surfaces and the clippers it made
// (the back buffer hangs off its primary).
//
// The back buffer draws a frame's blits late: BltFast from an off-screen
// surface only records the blit. Flip compares the frame's list with the list
// that made the buffer's content (two frames old: the chain swaps buffers) and
// draws the frame only where they differ, then hands the presenter the
// rectangles where the new front differs from the frame it showed last. Lock
// and GetDC on the back buffer draw what is pending first; so does any change
// to a surface that a pending blit might read (Lock, GetDC, a blit onto it,
// its end). After such a change, or a blit that cannot wait, the rest of the
// frame draws at once and the frame counts as changed everywhere. Ending an object frees what it
// holds and cuts it from the device; an ended object that a caller still
// references is "retired": kept as a small inert object (its calls return
// DDERR_INVALIDOBJECT) until its last Release, so stale calls never touch
// freed memory.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display/blit_list.h"
#include "platform/display/damage_region.h"
#include "platform/display/ddraw.h"
#include "platform/display/display_window.h"
#include "platform/graphics/pixel_ops.h"
#include "platform/memory/large_block.h"

namespace orrin::display_detail {

class DeviceImpl;
class ClipperImpl;

// The pixels of one surface, a block of the large-buffer allocator.
class PixelMemory {
public:
    PixelMemory() = default;
    explicit PixelMemory(LargeBlock block) : block_(std::move(block)) {}
    Rgb565* get() const { return reinterpret_cast<Rgb565*>(block_.Data()); }

private:
    LargeBlock block_;
};

// RGB565 memory of one surface; rows padded to 16 bytes.
struct PixelBuffer {
    PixelMemory memory;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t pitch = 0;  // bytes

    static PixelBuffer Allocate(int32_t width, int32_t height);  // zeroed; may throw std::bad_alloc
    Rgb565* Row(int32_t y) const {
        return reinterpret_cast<Rgb565*>(reinterpret_cast<std::byte*>(memory.get()) + y * pitch);
    }
    PixelView View() const {
        return PixelView{reinterpret_cast<std::byte*>(memory.get()), width, height, pitch, PixelLayout::Rgb565};
    }
};

class SurfaceImpl final : public IDirectDrawSurface {
public:
    enum class Kind { Primary, BackBuffer, Offscreen };

    SurfaceImpl(DeviceImpl* device, Kind kind, DWORD caps, PixelBuffer buffer);
    ~SurfaceImpl();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(void* surfaceData) override;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) override;
    HRESULT Flip(IDirectDrawSurface* overrideSurface, DWORD flags) override;
    HRESULT Restore() override;
    HRESULT IsLost() override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override;

    // Device side.
    void AttachBackBuffer(SurfaceImpl* back);
    void MarkLost() { lost_ = true; }
    // Back buffer: draws the blits still pending and draws at once until the
    // next flip (something they might read is about to change).
    void DrawPendingNow();
    SurfaceImpl* BackBuffer() const { return back_; }
    // Frees the memory, the back buffer and the clipper reference; the object
    // itself is left to Dispose.
    void End();
    // After End: deletes the object, or retires it while it is referenced or
    // its DC is out.
    static void Dispose(SurfaceImpl* surface);

private:
    class SurfaceDC final : public DrawingContext {
    public:
        explicit SurfaceDC(SurfaceImpl& owner) : owner_(owner) {}
        PixelView Target() override;

    private:
        SurfaceImpl& owner_;
    };

    SurfaceImpl* Front() { return kind_ == Kind::BackBuffer ? front_ : this; }
    bool Lost() const;
    bool Busy() const { return locked_ || dcOut_; }
    HRESULT ReallocateChain();
    // The content is about to change other than through a recorded blit.
    void BeforeDirectChange();
    // The smallest part of `cell` that holds every pixel outside the key
    // (empty when there is none), remembered for the cells a strip is drawn from.
    RECT OpaquePart(const RECT& cell);
    RECT FindOpaquePart(const RECT& cell) const;
    // Draws `op` where it meets `clip`.
    void Draw(const BlitOp& op, const TRect& clip);
    // Back buffer: brings its content up to the pending frame, drawing only
    // where the frame differs from the content's own list.
    void DrawPending();
    void DrawInBands(std::span<const TRect> rects);
    // Chain: forget what made the buffers' content (it is not kept).
    void ForgetContent();
    void ReserveLists();

    ULONG refs_ = 1;
    DeviceImpl* device_;
    Kind kind_;
    DWORD caps_;
    PixelBuffer buffer_;
    bool ended_ = false;
    bool retired_ = false;
    bool lost_ = false;  // primary only; the back buffer asks its primary
    bool locked_ = false;
    void* lockedAt_ = nullptr;
    bool dcOut_ = false;
    SurfaceDC dc_{*this};
    std::optional<KeyRange> key_;
    struct OpaquePartEntry {
        RECT cell;
        uint64_t stamp = 0;
        RECT part;
    };
    static constexpr size_t kMaxOpaqueParts = 256;
    std::vector<OpaquePartEntry> opaqueParts_;  // for the current key
    size_t lastOpaque_ = 0;
    ClipperImpl* clipper_ = nullptr;  // referenced
    SurfaceImpl* front_ = nullptr;    // back buffer: its primary
    SurfaceImpl* back_ = nullptr;     // primary: its back buffer, owned by the chain

    uint64_t stamp_ = NextContentStamp();  // changes with the content (see BlitOp)
    // Flip chain: the blits that made the buffer's content, when known.
    BlitList drawn_;
    bool drawnKnown_ = false;
    // Back buffer: the frame's blits not drawn yet; whether it draws at once.
    BlitList pending_;
    bool immediate_ = false;
    // Where the buffer is redrawn (back buffer) or what the presenter gets (primary).
    DamageRegion damage_;
    // Back buffer, drawing in bands: where each band's blits start in bandOps_.
    std::vector<uint32_t> bandStart_, bandCursor_, bandOps_;
    // Primary: the list of the frame last presented, and to which presenter.
    BlitList shown_;
    bool shownKnown_ = false;
    const Presenter* shownBy_ = nullptr;
};

class ClipperImpl final : public IDirectDrawClipper {
public:
    explicit ClipperImpl(DeviceImpl* device) : device_(device) {}
    ~ClipperImpl() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;
    HRESULT GetHWnd(HWND* window) override;

    bool Ended() const { return ended_; }
    void End();
    static void Dispose(ClipperImpl* clipper);

private:
    ULONG refs_ = 1;
    DeviceImpl* device_;
    bool ended_ = false;
    bool retired_ = false;
    HWND window_ = nullptr;
};

class DeviceImpl final : public IDirectDraw, private DisplayWindowObserver {
public:
    DeviceImpl() = default;
    ~DeviceImpl() = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override;
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;

    DisplayWindow* Window() const { return window_; }
    bool Exclusive() const { return exclusive_; }
    // A surface that pending blits may read is about to change.
    void BeforeSourceChange();
    void Forget(SurfaceImpl* surface);
    void Forget(ClipperImpl* clipper);

private:
    void WindowDisplayLost() override;
    void WindowGone() override;
    void Unbind();
    void EndEverything();
    HRESULT CreatePrimary(const DDSURFACEDESC& desc, DWORD caps, IDirectDrawSurface** surface);
    HRESULT CreateOffscreen(const DDSURFACEDESC& desc, DWORD caps, IDirectDrawSurface** surface);

    ULONG refs_ = 1;
    DisplayWindow* window_ = nullptr;
    DWORD level_ = 0;
    bool exclusive_ = false;
    bool modeSet_ = false;
    SurfaceImpl* primary_ = nullptr;
    std::vector<SurfaceImpl*> surfaces_;  // primary and off-screen surfaces
    std::vector<ClipperImpl*> clippers_;
};

// Retired objects, kept for the life of the process unless Released.
void Retire(std::unique_ptr<SurfaceImpl> surface);
void Retire(std::unique_ptr<ClipperImpl> clipper);
void Unretire(SurfaceImpl* surface);  // deletes it
void Unretire(ClipperImpl* clipper);  // deletes it
size_t RetiredCount();

}  // namespace orrin::display_detail
