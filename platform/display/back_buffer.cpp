#include "platform/display/back_buffer.h"

#include "platform/display/primary_surface.h"

namespace orrin::display_detail {

BackBufferSurface::BackBufferSurface(DeviceImpl* device, DWORD caps, PrimarySurface* front)
    : SurfaceImpl(device, caps, /*refs=*/0), front_(front) {}

const PixelBuffer& BackBufferSurface::Pixels() const {
    static const PixelBuffer none;
    return front_ != nullptr ? front_->Chain().Back() : none;
}

bool BackBufferSurface::Lost() const { return front_ == nullptr || front_->ChainLost(); }

void BackBufferSurface::BeforeDirectChange() {
    if (front_ != nullptr) front_->Chain().Recording().BeforeDirectChange(Pixels());
}

bool BackBufferSurface::Record(const BlitOp& op) {
    if (front_ == nullptr) return false;
    FrameRecording& recording = front_->Chain().Recording();
    if (recording.Record(op)) return true;
    recording.DrawNow(Pixels());  // a full list: what is recorded goes first
    return false;
}

HRESULT BackBufferSurface::RestoreMemory() { return front_ != nullptr ? front_->RestoreChain() : DDERR_SURFACELOST; }

}  // namespace orrin::display_detail
