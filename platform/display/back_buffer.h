#pragma once
// Internal: the back buffer, the flip chain's other buffer (flip_chain.h),
// into which every frame is drawn. Its blits from off-screen surfaces are
// recorded and drawn when the frame is finished (frame_recording.h). The
// chain holds it: it lives on without references until its primary ends.

#include "platform/display/flip_chain.h"
#include "platform/display/surface.h"

namespace orrin::display_detail {

// What the back buffer needs of the primary that holds its chain.
class ChainHolder {
public:
    virtual bool ChainLost() const = 0;
    virtual HRESULT RestoreChain() = 0;

protected:
    ~ChainHolder() = default;
};

class BackBufferSurface final : public SurfaceImpl {
public:
    // `chain` is `front`'s.
    BackBufferSurface(SurfaceOwner* device, DWORD caps, ChainHolder* front, FlipChain* chain);

    const PixelBuffer& Pixels() const override;
    // Its primary has ended.
    void Detach() {
        front_ = nullptr;
        chain_ = nullptr;
    }

private:
    bool Lost() const override;
    void BeforeDirectChange() override;
    bool Record(const BlitOp& op) override;
    HRESULT RestoreMemory() override;
    bool HeldByChain() const override { return true; }
    void EndRole() override {}

    ChainHolder* front_;
    FlipChain* chain_;
};

}  // namespace orrin::display_detail
