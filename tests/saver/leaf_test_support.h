/*
 * Lets a test run a leaf layer without a display. The test sets up leaves by index, passes the
 * pool's pointer array and a recording surface to the layer, then compares the leaves and the
 * recorded requests with what it expects. Requests are kept in the order they arrive, and they add
 * up over frames until Clear is called.
 */
#pragma once
// A pool laid out as the saver window keeps one (records plus the array of
// pointers the layer walks), and a surface that records BltFast requests in
// fixed storage instead of drawing them.

#include <array>
#include <cstddef>

#include "platform/display/ddraw.h"
#include "saver/leaves.h"

namespace orrin::test {

class TestLeafPool {
public:
    TestLeafPool() {
        for (size_t i = 0; i < leaves.size(); ++i) pointers[i] = &leaves[i];
    }
    // A copy would carry over pointers into the other pool's leaves, so copying is ruled out.
    TestLeafPool(const TestLeafPool&) = delete;
    TestLeafPool& operator=(const TestLeafPool&) = delete;

    Leaf* const* Get() const { return pointers.data(); }
    Leaf& operator[](size_t i) { return leaves[i]; }

    std::array<Leaf, kLeafPoolSize> leaves{};

private:
    std::array<Leaf*, kLeafPoolSize> pointers{};
};

struct BltRequest {
    int32_t x = 0;  // the DWORD coordinates read back as signed
    int32_t y = 0;
    IDirectDrawSurface* source = nullptr;
    RECT sourceRect;
    DWORD flags = 0;
};

class RecordingSurface final : public IDirectDrawSurface {
public:
    static constexpr size_t kCapacity = 1024;

    // Requests beyond the capacity are still counted but not stored, so Count may exceed what can
    // be read back; at() throws for an index of 1024 or more.
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) override {
        if (count_ < kCapacity)
            requests_[count_] = {static_cast<int32_t>(x), static_cast<int32_t>(y), source,
                                 sourceRect ? *sourceRect : RECT{}, trans};
        ++count_;
        return bltResult;
    }

    size_t Count() const { return count_; }
    const BltRequest& operator[](size_t i) const { return requests_.at(i); }
    // Only the count is reset: older records stay readable by index, so check Count before reading
    // one.
    void Clear() { count_ = 0; }

    // Set to a failure code to make later draws be refused; they are recorded all the same.
    HRESULT bltResult = DD_OK;

    // References are not counted, and Release never deletes: the surface belongs to whoever
    // declared it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetAttachedSurface(DDSCAPS*, IDirectDrawSurface**) override { return DDERR_UNSUPPORTED; }
    HRESULT SetClipper(IDirectDrawClipper*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetDC(HDC*) override { return DDERR_UNSUPPORTED; }
    HRESULT ReleaseDC(HDC) override { return DDERR_UNSUPPORTED; }
    HRESULT Lock(const RECT*, DDSURFACEDESC*, DWORD, HANDLE) override { return DDERR_UNSUPPORTED; }
    HRESULT Unlock(void*) override { return DDERR_UNSUPPORTED; }
    HRESULT SetColorKey(DWORD, DDCOLORKEY*) override { return DDERR_UNSUPPORTED; }
    HRESULT GetColorKey(DWORD, DDCOLORKEY*) override { return DDERR_UNSUPPORTED; }
    HRESULT Flip(IDirectDrawSurface*, DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT GetFlipStatus(DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT Restore() override { return DDERR_UNSUPPORTED; }
    HRESULT IsLost() override { return DD_OK; }
    HRESULT GetSurfaceDesc(DDSURFACEDESC*) override { return DDERR_UNSUPPORTED; }

private:
    std::array<BltRequest, kCapacity> requests_{};
    size_t count_ = 0;
};

}  // namespace orrin::test
