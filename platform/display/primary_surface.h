#pragma once
// Internal: the primary surface, the front of the flip chain (flip_chain.h)
// and the surface the window shows. It is lost when the window's size
// changes or the window is unmapped; Restore makes the chain again at the
// window's size.

#include "platform/display/back_buffer.h"
#include "platform/display/flip_chain.h"
#include "platform/display/surface.h"

namespace orrin::display_detail {

class PrimarySurface final : public SurfaceImpl, public ChainHolder {
public:
    // The chain at `size`, with a back buffer `withBackBuffer`. May throw std::bad_alloc.
    PrimarySurface(SurfaceOwner* device, DWORD caps, TSize size, bool withBackBuffer);
    ~PrimarySurface() override;

    const PixelBuffer& Pixels() const override { return chain_.Front(); }

    void MarkLost() { lost_ = true; }
    bool ChainLost() const override { return lost_; }
    // The chain again at the window's size when it is lost, content not kept.
    HRESULT RestoreChain() override;
    // A surface that the recorded frame may read is about to change.
    void DrawRecordedFrame();

private:
    bool Lost() const override { return lost_; }
    void BeforeDirectChange() override { chain_.BeforeFrontChange(); }
    SurfaceImpl* AttachedBackBuffer() const override;
    HRESULT FlipRole(IDirectDrawSurface* overrideSurface, DWORD flags) override;
    HRESULT FlipStatusRole() override;
    HRESULT RestoreMemory() override { return RestoreChain(); }
    void EndRole() override;

    FlipChain chain_;
    bool lost_ = false;
    BackBufferSurface* back_ = nullptr;  // the chain's; callers reference it through GetAttachedSurface
};

}  // namespace orrin::display_detail
