#pragma once
// Internal: the back buffer, the flip chain's other buffer (flip_chain.h),
// into which every frame is drawn. Its blits from off-screen surfaces are
// recorded and drawn when the frame is finished (frame_recording.h). The
// chain holds it: it lives on without references until its primary ends.

#include "platform/display/surface.h"

namespace orrin::display_detail {

class PrimarySurface;

class BackBufferSurface final : public SurfaceImpl {
public:
    BackBufferSurface(DeviceImpl* device, DWORD caps, PrimarySurface* front);

    const PixelBuffer& Pixels() const override;
    // Its primary has ended.
    void Detach() { front_ = nullptr; }

private:
    bool Lost() const override;
    void BeforeDirectChange() override;
    bool Record(const BlitOp& op) override;
    HRESULT RestoreMemory() override;
    bool HeldByChain() const override { return true; }
    void EndRole() override {}

    PrimarySurface* front_;
};

}  // namespace orrin::display_detail
