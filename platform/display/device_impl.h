#pragma once
// Internal: the device, the object behind IDirectDraw, and the lifetimes of
// what it makes.
//
// A device keeps the primary and off-screen surfaces and the clippers it made
// (the back buffer hangs off its primary). The surfaces by role:
// offscreen_surface.h, primary_surface.h and back_buffer.h over surface.h;
// the primary's flip chain and the frame recorded into the back buffer in
// flip_chain.h and frame_recording.h. Ending an object frees what it holds
// and cuts it from the device; an ended object that a caller still
// references is "retired" (retired_objects.h): kept as a small inert
// object (its calls return DDERR_INVALIDOBJECT) until its last Release, so
// stale calls never touch freed memory. Surfaces and clippers know the
// device only as their owner (surface_owner.h, clipper_impl.h).

#include <vector>

#include "platform/display/clipper_impl.h"
#include "platform/display/ddraw.h"
#include "platform/display/display_window.h"
#include "platform/display/surface_owner.h"

namespace orrin::display_detail {

class PrimarySurface;

class DeviceImpl final : public IDirectDraw,
                         public SurfaceOwner,
                         public ClipperOwner,
                         private DisplayWindowObserver {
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

    DisplayWindow* Window() const override { return window_; }
    bool Exclusive() const override { return exclusive_; }
    void BeforeSourceChange() override;
    void Forget(SurfaceImpl* surface) override;
    void Forget(ClipperImpl* clipper) override;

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

}  // namespace orrin::display_detail
