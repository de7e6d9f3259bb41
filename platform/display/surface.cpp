/*
 * Implements the DirectDraw surface calls: reference counting, locks and DCs, colour keys, and
 * blits between surfaces. Storage, loss and flipping are left to calls such as Pixels, Lost and
 * FlipRole. Most methods first pass DisplayFaults::Enter, whose error they return at once, and
 * then refuse if the surface has ended. A lock and a DC exclude each other, and BltFast asks Busy
 * of both surfaces. BeforeDirectChange has to run before pixels are handed out or written. A
 * surface that ends while still referenced is kept as a retired object, so late calls on it find a
 * live object.
 */
#include "platform/display/surface.h"

#include <utility>

#include "platform/display/display_faults.h"
#include "platform/display/clipper_impl.h"
#include "platform/display/retired_objects.h"
#include "platform/graphics/visible_span.h"

namespace orrin::display_detail {
namespace {

// Right and bottom are exclusive, and empty or inverted rectangles fail: on 640 x 480, {0, 0, 640,
// 480} passes and {5, 0, 5, 480} does not.
bool RectInside(const RECT& r, int32_t width, int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

}  // namespace

SurfaceImpl::SurfaceImpl(SurfaceOwner* device, DWORD caps, ULONG refs) : refs_(refs), device_(device), caps_(caps) {}

SurfaceImpl::~SurfaceImpl() = default;

// The caller may keep the DC after ReleaseDC or after the surface has ended; it then gets an empty
// view instead of the pixels.
PixelView SurfaceImpl::SurfaceDC::Target() {
    if (!owner_.dcOut_ || owner_.ended_) return {};
    return owner_.Pixels().View();
}

ULONG SurfaceImpl::AddRef() { return ++refs_; }

// The first check keeps a surplus Release from wrapping the count. At 0, a retired surface leaves
// the store, one held by its chain lives on, and any other is ended and disposed of. Forget must
// come before End, which clears device_.
ULONG SurfaceImpl::Release() {
    if (refs_ == 0) return 0;
    if (--refs_ > 0) return refs_;
    if (retired_) {
        // With the DC still out, the caller holds a pointer to dc_ inside this object, so it stays
        // in the store.
        if (!dcOut_) Unretire(this);  // deletes this
        return 0;
    }
    if (HeldByChain()) return 0;
    if (device_ != nullptr) device_->Forget(this);
    End();
    Dispose(this);
    return 0;
}

// May be called more than once; only the first call acts. EndRole runs while the device and
// clipper are still set. dcOut_ is left alone because Dispose and ReleaseDC still need it.
void SurfaceImpl::End() {
    if (ended_) return;
    EndRole();
    ended_ = true;
    device_ = nullptr;
    if (ClipperImpl* c = std::exchange(clipper_, nullptr)) c->Release();
    locked_ = false;
    lockedAt_ = nullptr;
    key_.reset();
}

// Takes over the surface, which may be gone on return. It is deleted only if neither a reference
// nor a DC is out; otherwise the retired store owns it, and the last Release removes it from
// there.
void SurfaceImpl::Dispose(SurfaceImpl* surface) {
    if (surface->refs_ == 0 && !surface->dcOut_) {
        delete surface;
    } else {
        surface->retired_ = true;
        Retire(std::unique_ptr<SurfaceImpl>(surface));
    }
}

HRESULT SurfaceImpl::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::GetAttachedSurface); hr != DD_OK) return hr;
    if (surface == nullptr) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (caps == nullptr) return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    // The back buffer bit is required and the flip bit tolerated: BACKBUFFER | FLIP finds the
    // surface, while FLIP alone or any further bit does not.
    SurfaceImpl* back = AttachedBackBuffer();
    if (back == nullptr || (caps->dwCaps & ~(DDSCAPS_BACKBUFFER | DDSCAPS_FLIP)) != 0 ||
        (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0)
        return DDERR_NOTFOUND;
    // The caller gets a reference of its own and has to release it.
    back->AddRef();
    *surface = back;
    return DD_OK;
}

HRESULT SurfaceImpl::SetClipper(IDirectDrawClipper* clipper) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetClipper); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    auto* c = static_cast<ClipperImpl*>(clipper);
    if (c != nullptr && c->Ended()) return DDERR_INVALIDOBJECT;
    // The new clipper is referenced before the old one is released, so setting the same one again
    // takes its count from 1 to 2 and back, never through 0. Null just removes the clipper.
    if (c != nullptr) c->AddRef();
    if (ClipperImpl* old = std::exchange(clipper_, c)) old->Release();
    return DD_OK;
}

HRESULT SurfaceImpl::GetDC(HDC* dc) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::GetDC); hr != DD_OK) return hr;
    if (dc == nullptr) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (Lost()) return DDERR_SURFACELOST;
    if (dcOut_) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    // Reached only after every check has passed, so a refused call leaves the surface as it was.
    BeforeDirectChange();
    dcOut_ = true;
    *dc = &dc_;
    return DD_OK;
}

// ended_ is not checked first: a DC taken before the end can still be handed back, which clears
// dcOut_ even though the call then reports DDERR_INVALIDOBJECT.
HRESULT SurfaceImpl::ReleaseDC(HDC dc) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::ReleaseDC); hr != DD_OK) return hr;
    if (!dcOut_) return ended_ ? DDERR_INVALIDOBJECT : DDERR_NODC;
    if (dc != &dc_) return DDERR_INVALIDPARAMS;
    dcOut_ = false;
    return ended_ ? DDERR_INVALIDOBJECT : DD_OK;
}

HRESULT SurfaceImpl::Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Lock); hr != DD_OK) return hr;
    if (desc == nullptr || !ValidDescSize(desc->dwSize) || event != nullptr || (flags & DDLOCK_EVENT) != 0)
        return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (Lost()) return DDERR_SURFACELOST;
    if (locked_ || dcOut_) return DDERR_SURFACEBUSY;
    const PixelBuffer& pixels = Pixels();
    const RECT whole = pixels.Whole();
    if (rect != nullptr && !RectInside(*rect, pixels.width, pixels.height)) return DDERR_INVALIDRECT;
    const RECT& r = rect != nullptr ? *rect : whole;
    BeforeDirectChange();

    // The assignment below wipes the caller's size field, so it is saved and put back.
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
    desc->dwWidth = static_cast<DWORD>(pixels.width);
    desc->dwHeight = static_cast<DWORD>(pixels.height);
    desc->lPitch = static_cast<LONG>(pixels.pitch);
    // Points at the rectangle's first pixel, while width, height and pitch describe the whole
    // surface. For a rectangle at (10, 2) that is pixel 10 of row 2.
    desc->lpSurface = pixels.Row(r.top) + r.left;
    desc->ddpfPixelFormat = Rgb565PixelFormat();
    desc->ddsCaps.dwCaps = caps_;
    locked_ = true;
    lockedAt_ = desc->lpSurface;
    return DD_OK;
}

HRESULT SurfaceImpl::Unlock(void* surfaceData) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Unlock); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (!locked_) return DDERR_NOTLOCKED;
    // Null stands for the current lock. Any other pointer must be the one Lock gave out, and a
    // wrong one leaves the surface locked.
    if (surfaceData != nullptr && surfaceData != lockedAt_) return DDERR_INVALIDPARAMS;
    locked_ = false;
    lockedAt_ = nullptr;
    return DD_OK;
}

HRESULT SurfaceImpl::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetColorKey); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    // Checked before the unknown flags, so SRCBLT | DESTBLT reports unsupported and not invalid
    // parameters.
    if ((flags & (DDCKEY_DESTBLT | DDCKEY_DESTOVERLAY | DDCKEY_SRCOVERLAY)) != 0) return DDERR_UNSUPPORTED;
    if ((flags & ~(DDCKEY_SRCBLT | DDCKEY_COLORSPACE)) != 0 || (flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
    if (key == nullptr) {
        key_.reset();
        return DD_OK;
    }
    // A key is one pixel value in the surface's own 16-bit format.
    const auto low = static_cast<Rgb565>(key->dwColorSpaceLowValue & 0xFFFF);
    // Without DDCKEY_COLORSPACE the high value is ignored and the key is the single colour low.
    // Bits above 16 are dropped: 0x1F81F becomes 0xF81F.
    const auto high =
        (flags & DDCKEY_COLORSPACE) != 0 ? static_cast<Rgb565>(key->dwColorSpaceHighValue & 0xFFFF) : low;
    // Compares whole packed pixels, not the separate colour channels.
    if (high < low) return DDERR_INVALIDPARAMS;
    key_ = KeyRange{low, high};
    KeyChanged();
    return DD_OK;
}

HRESULT SurfaceImpl::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (ended_) return DDERR_INVALIDOBJECT;
    if (flags != DDCKEY_SRCBLT || key == nullptr) return DDERR_INVALIDPARAMS;
    if (!key_) return DDERR_NOCOLORKEY;
    key->dwColorSpaceLowValue = key_->low;
    key->dwColorSpaceHighValue = key_->high;
    return DD_OK;
}

// Copies without scaling, so the destination is given as a point. A source rectangle reaching
// outside its surface is an error, whereas a destination outside the target is clipped, down to
// nothing if need be, and still returns DD_OK.
HRESULT SurfaceImpl::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::BltFast); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (source == nullptr) return DDERR_INVALIDPARAMS;
    auto* src = static_cast<SurfaceImpl*>(source);
    if (src->ended_) return DDERR_INVALIDOBJECT;
    if ((trans & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT)) != 0) return DDERR_INVALIDPARAMS;
    if ((trans & DDBLTFAST_DESTCOLORKEY) != 0) return DDERR_UNSUPPORTED;
    if (Lost() || src->Lost()) return DDERR_SURFACELOST;
    if (Busy() || src->Busy()) return DDERR_SURFACEBUSY;
    const bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !src->key_) return DDERR_NOCOLORKEY;
    const PixelBuffer& from = src->Pixels();
    const PixelBuffer& to = Pixels();
    if (sourceRect != nullptr && !RectInside(*sourceRect, from.width, from.height)) return DDERR_INVALIDRECT;
    RECT cell = sourceRect != nullptr ? *sourceRect : from.Whole();

    // x and y are DWORDs as on the original; read as signed so that a
    // destination left of or above the target is clipped, not wrapped.
    auto dx = static_cast<int32_t>(x);
    auto dy = static_cast<int32_t>(y);
    if (keyed) {
        // Only the part of the cell that is not all key colour can change a
        // pixel: a sprite's transparent margin is neither drawn nor counted
        // as changed.
        const RECT opaque = src->OpaquePart(cell);
        if (opaque.IsEmpty()) return DD_OK;
        // Moves the destination by as much as the cell shrinks: if the opaque part starts 5 pixels
        // into the cell, dx = -3 becomes 2. The sum is 64-bit so that a dx near the int32_t limit
        // does not overflow on the way.
        dx = static_cast<int32_t>(int64_t{dx} + (opaque.left - cell.left));
        dy = static_cast<int32_t>(int64_t{dy} + (opaque.top - cell.top));
        cell = opaque;
    }
    const Span xs = Visible(dx, cell.Width(), to.width);
    const Span ys = Visible(dy, cell.Height(), to.height);
    if (xs.Empty() || ys.Empty()) return DD_OK;  // nothing inside the target
    // The source corner moves by what was clipped off the left and top: a cell 32 wide at dx = -10
    // covers columns 0 to 22 of the target and is read from cell.left + 10. The key is copied into
    // the op.
    const BlitOp op{&from,
                    src->stamp_,
                    TRect{xs.first, ys.first, xs.last, ys.last},
                    static_cast<int32_t>(cell.left + (int64_t{xs.first} - dx)),
                    static_cast<int32_t>(cell.top + (int64_t{ys.first} - dy)),
                    keyed,
                    keyed ? *src->key_ : KeyRange{}};
    // If the blit is recorded, nothing is drawn now. Otherwise it is drawn here, after
    // BeforeDirectChange.
    if (src->ReadLater() && Record(op)) return DD_OK;
    BeforeDirectChange();
    DrawBlit(op, Pixels(), op.dest);
    return DD_OK;
}

HRESULT SurfaceImpl::Flip(IDirectDrawSurface* overrideSurface, DWORD flags) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Flip); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    return FlipRole(overrideSurface, flags);
}

HRESULT SurfaceImpl::GetFlipStatus(DWORD flags) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::GetFlipStatus); hr != DD_OK) return hr;
    // Exactly one of the two flags is accepted; both together or neither is an error.
    if (flags != DDGFS_CANFLIP && flags != DDGFS_ISFLIPDONE) return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    return FlipStatusRole();
}

HRESULT SurfaceImpl::Restore() {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Restore); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    return RestoreMemory();
}

HRESULT SurfaceImpl::IsLost() {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::IsLost); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    return Lost() ? DDERR_SURFACELOST : DD_OK;
}

// Works on a lost surface too, and unlike Lock gives out no pixel pointer and leaves
// DDSD_LPSURFACE unset.
HRESULT SurfaceImpl::GetSurfaceDesc(DDSURFACEDESC* desc) {
    if (desc == nullptr || !ValidDescSize(desc->dwSize)) return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    const PixelBuffer& pixels = Pixels();
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(pixels.width);
    desc->dwHeight = static_cast<DWORD>(pixels.height);
    desc->lPitch = static_cast<LONG>(pixels.pitch);
    desc->ddpfPixelFormat = Rgb565PixelFormat();
    desc->ddsCaps.dwCaps = caps_;
    // The flag is set only along with a key, so the caller can tell no key from a key of 0.
    if (key_) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = DDCOLORKEY{key_->low, key_->high};
    }
    if (AttachedBackBuffer() != nullptr) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    return DD_OK;
}

}  // namespace orrin::display_detail
