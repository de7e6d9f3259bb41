/*
 * Holds the front of the flip chain, creates the back buffer surface that belongs to it, and on
 * Flip passes the window's presenter to the chain. Once lost_ is set, flips fail with
 * DDERR_SURFACELOST until RestoreChain has remade the chain at the window's current size. Flipping
 * and restoring are both refused while either surface is busy.
 */
#include "platform/display/primary_surface.h"

#include <new>
#include <utility>

#include "platform/display/display_window.h"

namespace orrin::display_detail {

PrimarySurface::PrimarySurface(SurfaceOwner* device, DWORD caps, TSize size, bool withBackBuffer)
    : SurfaceImpl(device, caps), chain_(size, withBackBuffer) {
    if (withBackBuffer)
        back_ = new BackBufferSurface(device, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, this, &chain_);
}

PrimarySurface::~PrimarySurface() { delete back_; }  // set only if the chain was never put to use

SurfaceImpl* PrimarySurface::AttachedBackBuffer() const { return back_; }

void PrimarySurface::DrawRecordedFrame() {
    if (back_ != nullptr) chain_.Recording().DrawNow(chain_.Back());
}

void PrimarySurface::EndRole() {
    // back_ is cleared first, so during the teardown AttachedBackBuffer already gives null and
    // DrawRecordedFrame does nothing.
    if (BackBufferSurface* back = std::exchange(back_, nullptr)) {
        back->Detach();
        back->End();
        Dispose(back);
    }
    // The chain goes last, since the back buffer was given a pointer to it.
    chain_ = FlipChain{};
}

HRESULT PrimarySurface::FlipRole(IDirectDrawSurface* overrideSurface, DWORD flags) {
    if (back_ == nullptr) return DDERR_NOTFLIPPABLE;
    // The only override accepted is the attached back buffer, which is the target anyway.
    // DDFLIP_WAIT is allowed, but busy surfaces are still refused at once below.
    if ((overrideSurface != nullptr && overrideSurface != back_) || (flags & ~DDFLIP_WAIT) != 0)
        return DDERR_INVALIDPARAMS;
    SurfaceOwner* device = Device();
    if (device == nullptr || !device->Exclusive() || device->Window() == nullptr) {
        // The loss is remembered: even if exclusive mode comes back, flips fail until a restore.
        lost_ = true;
        return DDERR_SURFACELOST;
    }
    DisplayWindow& window = *device->Window();
    // A window that changed size without saying so loses the chain as well.
    if (window.ClientSize() != chain_.Front().Size()) lost_ = true;
    // Tested after the size comparison, so a loss found just now and one reported earlier through
    // MarkLost end the same way.
    if (lost_) return DDERR_SURFACELOST;
    if (Busy() || back_->Busy()) return DDERR_SURFACEBUSY;
    chain_.Flip(window.GetPresenter());
    return DD_OK;
}

HRESULT PrimarySurface::FlipStatusRole() {
    if (back_ == nullptr) return DDERR_NOTFLIPPABLE;
    if (lost_) return DDERR_SURFACELOST;
    SurfaceOwner* device = Device();
    DisplayWindow* window = device != nullptr ? device->Window() : nullptr;
    if (window == nullptr) return DD_OK;  // the next Flip says what is wrong
    return window->GetPresenter().ReadyForFrame() ? DD_OK : DDERR_WASSTILLDRAWING;
}

HRESULT PrimarySurface::RestoreChain() {
    if (!lost_) return DD_OK;
    SurfaceOwner* device = Device();
    DisplayWindow* window = device != nullptr ? device->Window() : nullptr;
    if (window == nullptr) return DDERR_NOHWND;
    if (!window->IsMapped()) return DDERR_NOEXCLUSIVEMODE;
    const TSize size = window->ClientSize();
    // Each side must be from 1 to 32767 pixels.
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxSurfaceSide || size.height > kMaxSurfaceSide)
        return DDERR_INVALIDMODE;
    if (Busy() || (back_ != nullptr && back_->Busy())) return DDERR_SURFACEBUSY;
    try {
        // If this throws, lost_ stays set, so flips keep failing and a later restore can try
        // again.
        chain_.Reallocate(size);
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
    lost_ = false;
    return DD_OK;
}

}  // namespace orrin::display_detail
