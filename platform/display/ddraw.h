#pragma once
// The display device: a software stand-in for the first versions of the
// DirectDraw interfaces, keeping their names, arguments, results and codes.
// Surfaces are RGB565 memory; the flip chain hands frames to the presenter
// of the window the device is bound to.
//
//   IDirectDraw* dd = nullptr;
//   DirectDrawCreate(nullptr, &dd, nullptr);
//   dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
//   dd->SetDisplayMode(w, h, 16);       // only the window's client size at 16 bpp
//   dd->CreateSurface(&primaryDesc, &primary, nullptr);
//   primary->GetAttachedSurface(&backCaps, &back);
//   back->BltFast(x, y, sprite, &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
//   primary->Flip(nullptr, 0);
//   dd->Release();                      // ends every surface and clipper it made
//
// Platform behaviour beyond the original:
// - BltFast clips: a destination reaching past any edge of the target
//   (negative x/y included; they are DWORDs read as signed) draws the part
//   inside. A source rectangle outside the source is DDERR_INVALIDRECT.
//   SRCCOLORKEY from a surface without a key is DDERR_NOCOLORKEY.
// - The display mode is never changed; SetDisplayMode checks the size.
// - The primary is lost when its window reports a size change or unmapping
//   (or its size no longer matches at Flip); Restore reallocates the chain at
//   the window's size, content not kept. Off-screen surfaces are never lost.
// - Releasing the device ends every surface and clipper it made. A handle
//   still held after that stays valid memory: its calls return
//   DDERR_INVALIDOBJECT and its Release frees it. Such handles (and a
//   surface released while its DC was out) are kept until then or until the
//   process ends, so no call through a handle the caller still owns can
//   touch freed memory.
// - A flip is "still drawing" (GetFlipStatus) while the window system has
//   not yet asked for the next frame: a compositor that does not ask while
//   nothing of the window is seen gets no frames then. Flip itself never waits.
// - Each operation that can fail on a real device first consults
//   DisplayFaults (display_faults.h); AddRef, Release, RestoreDisplayMode and
//   the queries GetColorKey, GetHWnd and GetSurfaceDesc do not.

#include "platform/display/ddraw_types.h"

namespace orrin {

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    IUnknown() = default;
    ~IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;
};

class IDirectDrawClipper : public IUnknown {
public:
    // flags must be 0.
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;

protected:
    ~IDirectDrawClipper() = default;
};

class IDirectDrawSurface : public IUnknown {
public:
    // DDSCAPS_BACKBUFFER on a flipping primary; the result is AddRef'd.
    virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) = 0;
    // Holds a reference to the clipper; nullptr detaches.
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(void* surfaceData) = 0;
    virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) = 0;
    virtual HRESULT Flip(IDirectDrawSurface* overrideSurface, DWORD flags) = 0;
    // DDGFS_CANFLIP or DDGFS_ISFLIPDONE on a flipping primary: DD_OK, or
    // DDERR_WASSTILLDRAWING while the last flip is not yet on the screen.
    virtual HRESULT GetFlipStatus(DWORD flags) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;

protected:
    ~IDirectDrawSurface() = default;
};

class IDirectDraw : public IUnknown {
public:
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;

protected:
    ~IDirectDraw() = default;
};

// `driver` must be null (the active display) and `outer` null (no
// aggregation). May raise orrin::Exception when a fault rule says so.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** device, IUnknown* outer);

}  // namespace orrin
