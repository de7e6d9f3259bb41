#pragma once
// Internal: the objects behind the display interfaces and their lifetimes.
//
// A device keeps the primary and off-screen surfaces and the clippers it made
// (the back buffer hangs off its primary). The surfaces by role:
// offscreen_surface.h, primary_surface.h and back_buffer.h over surface.h;
// the primary's flip chain and the frame recorded into the back buffer in
// flip_chain.h and frame_recording.h. Ending an object frees what it holds
// and cuts it from the device; an ended object that a caller still
// references is "retired": kept as a small inert object (its calls return
// DDERR_INVALIDOBJECT) until its last Release, so stale calls never touch
// freed memory.

#include <memory>
#include <vector>

#include "platform/display/ddraw.h"
#include "platform/display/display_window.h"
#include "platform/display/offscreen_surface.h"
#include "platform/display/primary_surface.h"
#include "platform/display/surface.h"

namespace orrin::display_detail {

class DeviceImpl;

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
    PrimarySurface* primary_ = nullptr;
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
