/*
 * Routes the back buffer's pixels, loss state and blits to the flip chain and the primary that
 * holds it; once Detach has cleared both pointers, it reports itself lost, offers an empty buffer
 * and records nothing.
 */
#include "platform/display/back_buffer.h"

namespace orrin::display_detail {

BackBufferSurface::BackBufferSurface(SurfaceOwner* device, DWORD caps, ChainHolder* front, FlipChain* chain)
    : SurfaceImpl(device, caps, /*refs=*/0), front_(front), chain_(chain) {}

const PixelBuffer& BackBufferSurface::Pixels() const {
    // Static, so the reference returned after Detach still names a living object.
    static const PixelBuffer none;
    return chain_ != nullptr ? chain_->Back() : none;
}

bool BackBufferSurface::Lost() const { return front_ == nullptr || front_->ChainLost(); }

void BackBufferSurface::BeforeDirectChange() {
    if (chain_ != nullptr) chain_->Recording().BeforeDirectChange(Pixels());
}

bool BackBufferSurface::Record(const BlitOp& op) {
    if (chain_ == nullptr) return false;
    FrameRecording& recording = chain_->Recording();
    if (recording.Record(op)) return true;
    recording.DrawNow(Pixels());  // a full list: what is recorded goes first
    return false;
}

HRESULT BackBufferSurface::RestoreMemory() { return front_ != nullptr ? front_->RestoreChain() : DDERR_SURFACELOST; }

}  // namespace orrin::display_detail
