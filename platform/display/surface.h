#pragma once
// Internal: what every surface is, whatever its role: reference counting,
// the drawing context, locking, the colour key, BltFast onto it and its
// description. Each role (offscreen_surface.h, primary_surface.h,
// back_buffer.h) says where its pixels are and what a change of them
// means; the operations only one role has (Flip, GetAttachedSurface,
// Restore) are refused by the others.

#include <optional>

#include "platform/display/blit_list.h"
#include "platform/display/ddraw.h"
#include "platform/display/pixel_buffer.h"
#include "platform/display/surface_owner.h"
#include "platform/graphics/drawing_context.h"

namespace orrin::display_detail {

class ClipperImpl;

class SurfaceImpl : public IDirectDrawSurface {
public:
    virtual ~SurfaceImpl();
    SurfaceImpl(const SurfaceImpl&) = delete;
    SurfaceImpl& operator=(const SurfaceImpl&) = delete;

    ULONG AddRef() final;
    ULONG Release() final;
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) final;
    HRESULT SetClipper(IDirectDrawClipper* clipper) final;
    HRESULT GetDC(HDC* dc) final;
    HRESULT ReleaseDC(HDC dc) final;
    HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) final;
    HRESULT Unlock(void* surfaceData) final;
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) final;
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) final;
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) final;
    HRESULT Flip(IDirectDrawSurface* overrideSurface, DWORD flags) final;
    HRESULT GetFlipStatus(DWORD flags) final;
    HRESULT Restore() final;
    HRESULT IsLost() final;
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) final;

    // The surface's memory; empty once it has ended.
    virtual const PixelBuffer& Pixels() const = 0;
    // Which version of the content a blit from it reads (see BlitOp).
    uint64_t Stamp() const { return stamp_; }
    // Locked or with its DC out.
    bool Busy() const { return locked_ || dcOut_; }

    // Device side. Frees the memory and what the surface holds; the object
    // itself is left to Dispose.
    void End();
    // After End: deletes the object, or retires it while it is referenced or
    // its DC is out.
    static void Dispose(SurfaceImpl* surface);

protected:
    SurfaceImpl(SurfaceOwner* device, DWORD caps, ULONG refs = 1);

    SurfaceOwner* Device() const { return device_; }
    const std::optional<KeyRange>& Key() const { return key_; }
    void NewStamp() { stamp_ = NextContentStamp(); }

    // What the roles decide.
    virtual bool Lost() const { return false; }
    // The content is about to change other than through a recorded blit.
    virtual void BeforeDirectChange() = 0;
    // Whether this surface may be read by a blit later than the blit is
    // made: only one that warns the device and takes a new stamp before each
    // change of its content.
    virtual bool ReadLater() const { return false; }
    // The smallest part of `cell` that holds every pixel outside the key
    // (empty when there is none); the whole cell where that is not kept.
    virtual RECT OpaquePart(const RECT& cell) { return cell; }
    virtual void KeyChanged() {}
    // Takes `op` into the frame being recorded instead of drawing it now.
    virtual bool Record(const BlitOp& op) {
        (void)op;
        return false;
    }
    virtual SurfaceImpl* AttachedBackBuffer() const { return nullptr; }
    // Flip after the checks every surface makes.
    virtual HRESULT FlipRole(IDirectDrawSurface* overrideSurface, DWORD flags) {
        (void)overrideSurface;
        (void)flags;
        return DDERR_NOTFLIPPABLE;
    }
    // GetFlipStatus after the checks every surface makes.
    virtual HRESULT FlipStatusRole() { return DDERR_NOTFLIPPABLE; }
    // Restore after the checks every surface makes.
    virtual HRESULT RestoreMemory() { return DD_OK; }
    // Whether the surface lives on without references (the back buffer, held by its chain).
    virtual bool HeldByChain() const { return false; }
    // End's part for the role, while the device is still known.
    virtual void EndRole() = 0;

private:
    class SurfaceDC final : public DrawingContext {
    public:
        explicit SurfaceDC(SurfaceImpl& owner) : owner_(owner) {}
        PixelView Target() override;

    private:
        SurfaceImpl& owner_;
    };

    ULONG refs_;
    SurfaceOwner* device_;  // null once ended
    DWORD caps_;
    bool ended_ = false;
    bool retired_ = false;
    bool locked_ = false;
    void* lockedAt_ = nullptr;
    bool dcOut_ = false;
    SurfaceDC dc_{*this};
    std::optional<KeyRange> key_;
    ClipperImpl* clipper_ = nullptr;  // referenced
    uint64_t stamp_ = NextContentStamp();
};

}  // namespace orrin::display_detail
