#pragma once
// Internal: the objects behind the display interfaces and their lifetimes.
//
// A device keeps the primary and off-screen surfaces and the clippers it made
// (the back buffer hangs off its primary). Ending an object frees what it
// holds and cuts it from the device; an ended object that a caller still
// references is "retired": kept as a small inert object (its calls return
// DDERR_INVALIDOBJECT) until its last Release, so stale calls never touch
// freed memory.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/large_block.h"
#include "platform/display/ddraw.h"
#include "platform/display/display_window.h"
#include "platform/graphics/pixel_ops.h"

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
    ClipperImpl* clipper_ = nullptr;  // referenced
    SurfaceImpl* front_ = nullptr;    // back buffer: its primary
    SurfaceImpl* back_ = nullptr;     // primary: its back buffer, owned by the chain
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
