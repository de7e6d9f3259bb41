#pragma once
// A stand-in for the saver window's back buffer that passes every call on to
// the real one and keeps the frame's requests; on demand it draws them in
// full onto a reference surface of the screen's size. The reference is the
// frame as a whole redraw of every blit gives it; the requests show what the
// frame asked for, in order. The reference is drawn only after the frame, so
// that drawing it cannot change how the frame itself is drawn.

#include <algorithm>
#include <vector>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "saver/random.h"
#include "tests/saver/leaf_test_support.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {

class BackBufferTee final : public IDirectDrawSurface {
public:
    // Puts itself in place of the form's back buffer; the form's reference
    // to the real one passes to the tee.
    void Install(TForm1& form) {
        real_ = form.backBuffer.Detach();
        form.backBuffer = ComPtr<IDirectDrawSurface>(this);
        DDSURFACEDESC desc{};
        desc.dwSize = kOriginalSurfaceDescSize;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = static_cast<DWORD>(form.displayWidth);
        desc.dwHeight = static_cast<DWORD>(form.displayHeight);
        form.directDraw->CreateSurface(&desc, reference_.ReleaseAndGetAddressOf(), nullptr);
        requests_.reserve(16384);
    }

    // The whole redraw of every blit so far, rows top to bottom.
    std::vector<Rgb565> Reference() {
        Replay();
        return ReadSurface(reference_.Get());
    }
    const std::vector<BltRequest>& Requests() const { return requests_; }
    void ClearRequests() {
        Replay();
        requests_.clear();
        replayed_ = 0;
    }

    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) override {
        requests_.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), source,
                             sourceRect ? *sourceRect : RECT{}, trans});
        return real_->BltFast(x, y, source, sourceRect, trans);
    }

    // A reference of the form's is dropped with the real back buffer's; the
    // tee itself belongs to the test.
    ULONG AddRef() override { return real_ ? real_->AddRef() : 0; }
    ULONG Release() override {
        if (!real_) return 0;
        const ULONG left = real_->Release();
        if (left == 0) real_ = nullptr;
        return left;
    }
    HRESULT GetAttachedSurface(DDSCAPS* c, IDirectDrawSurface** s) override { return real_->GetAttachedSurface(c, s); }
    HRESULT SetClipper(IDirectDrawClipper* c) override { return real_->SetClipper(c); }
    HRESULT GetDC(HDC* dc) override { return real_->GetDC(dc); }
    HRESULT ReleaseDC(HDC dc) override { return real_->ReleaseDC(dc); }
    HRESULT Lock(const RECT* r, DDSURFACEDESC* d, DWORD f, HANDLE e) override { return real_->Lock(r, d, f, e); }
    HRESULT Unlock(void* p) override { return real_->Unlock(p); }
    HRESULT SetColorKey(DWORD f, DDCOLORKEY* k) override { return real_->SetColorKey(f, k); }
    HRESULT GetColorKey(DWORD f, DDCOLORKEY* k) override { return real_->GetColorKey(f, k); }
    HRESULT Flip(IDirectDrawSurface* o, DWORD f) override { return real_->Flip(o, f); }
    HRESULT GetFlipStatus(DWORD f) override { return real_->GetFlipStatus(f); }
    HRESULT Restore() override { return real_->Restore(); }
    HRESULT IsLost() override { return real_->IsLost(); }
    HRESULT GetSurfaceDesc(DDSURFACEDESC* d) override { return real_->GetSurfaceDesc(d); }

private:
    void Replay() {
        for (; replayed_ < requests_.size(); ++replayed_) {
            const BltRequest& r = requests_[replayed_];
            if (reference_)
                reference_->BltFast(static_cast<DWORD>(r.x), static_cast<DWORD>(r.y), r.source, &r.sourceRect, r.flags);
        }
    }

    IDirectDrawSurface* real_ = nullptr;
    size_t replayed_ = 0;
    ComPtr<IDirectDrawSurface> reference_;
    std::vector<BltRequest> requests_;
};

}  // namespace orrin::test
