// The fault hook: every operation can be made to fail with a chosen code on
// a chosen call, and device creation can be made to raise.

#include <functional>

#include "platform/core/exception.h"
#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

// Differs from DD_OK and from the DDERR_GENERIC that some calls below return when their
// preparation fails, so seeing it shows that the injected code came through unchanged.
constexpr HRESULT kInjected = MakeDDHResult(0x7777);

// The members are public because the lambdas in kOps are not part of the class and work on it from
// outside.
class FaultTest : public DisplayFixture {
public:
    void SetUp() override {
        // Has to come first: the sprite and the clipper are made from the device it creates.
        DisplayFixture::SetUp();
        sprite = Offscreen(8, 8);
        // Gives the sprite a source key, which the BltFast entry asks for with
        // DDBLTFAST_SRCCOLORKEY.
        DDCOLORKEY key{0, 0};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        ASSERT_EQ(dd->CreateClipper(0, clipper.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    }
    // The COM pointers here are released by the destructor, after TearDown has already dropped the
    // fixture's device reference.
    ComPtr<IDirectDrawSurface> sprite;
    ComPtr<IDirectDrawClipper> clipper;
    std::vector<ComPtr<IDirectDrawSurface>> made;
    // Carries a DC from a failed ReleaseDC to the next call, so that call can give it back.
    HDC heldDc = nullptr;
    // Does the same for a lock whose Unlock failed.
    bool locked = false;
};

struct OpCase {
    DisplayOp op;
    const char* name;
    // Makes one call of the operation, with arguments that succeed unless a
    // fault is injected, and undoes its effect when it succeeded.
    std::function<HRESULT(FaultTest&)> call;
};

// Unlocks only after a successful Lock, leaving the surface ready for the next call.
HRESULT CallLock(FaultTest& t, IDirectDrawSurface* s) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    const HRESULT hr = s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr);
    if (hr == DD_OK) s->Unlock(nullptr);
    (void)t;
    return hr;
}

// One row for each operation under test. The tests make every call several times in a row, so a
// call must leave things as it found them or be harmless to repeat.
const OpCase kOps[] = {
    {DisplayOp::DirectDrawCreate, "DirectDrawCreate",
     [](FaultTest&) {
         IDirectDraw* d = nullptr;
         const HRESULT hr = DirectDrawCreate(nullptr, &d, nullptr);
         // Goes by the pointer, so nothing is released when the call failed and left it null.
         if (d) d->Release();
         return hr;
     }},
    {DisplayOp::SetCooperativeLevel, "SetCooperativeLevel",
     [](FaultTest& t) { return t.dd->SetCooperativeLevel(&t.window, 0x51); }},
    {DisplayOp::SetDisplayMode, "SetDisplayMode", [](FaultTest& t) { return t.dd->SetDisplayMode(64, 48, 16); }},
    {DisplayOp::CreateSurface, "CreateSurface",
     [](FaultTest& t) {
         DDSURFACEDESC d = OffscreenDesc(4, 4);
         IDirectDrawSurface* s = nullptr;
         const HRESULT hr = t.dd->CreateSurface(&d, &s, nullptr);
         // Kept rather than released here; these surfaces stay until the fixture is destroyed.
         if (s) t.made.emplace_back(s);
         return hr;
     }},
    {DisplayOp::CreateClipper, "CreateClipper",
     [](FaultTest& t) {
         IDirectDrawClipper* c = nullptr;
         const HRESULT hr = t.dd->CreateClipper(0, &c, nullptr);
         if (c) c->Release();
         return hr;
     }},
    {DisplayOp::GetAttachedSurface, "GetAttachedSurface",
     [](FaultTest& t) {
         DDSCAPS caps{DDSCAPS_BACKBUFFER};
         IDirectDrawSurface* s = nullptr;
         const HRESULT hr = t.primary->GetAttachedSurface(&caps, &s);
         // GetAttachedSurface hands out a reference of its own, which has to be given back on each
         // call.
         if (s) s->Release();
         return hr;
     }},
    {DisplayOp::SetClipper, "SetClipper", [](FaultTest& t) { return t.primary->SetClipper(t.clipper.Get()); }},
    {DisplayOp::SetHWnd, "SetHWnd", [](FaultTest& t) { return t.clipper->SetHWnd(0, &t.window); }},
    {DisplayOp::GetDC, "GetDC",
     [](FaultTest& t) {
         HDC dc = nullptr;
         const HRESULT hr = t.sprite->GetDC(&dc);
         if (hr == DD_OK) t.sprite->ReleaseDC(dc);
         return hr;
     }},
    {DisplayOp::ReleaseDC, "ReleaseDC",
     [](FaultTest& t) {
         // A DC that could not be given back stays out for the next call.
         if (t.heldDc == nullptr && t.sprite->GetDC(&t.heldDc) != DD_OK) return DDERR_GENERIC;
         // With the second call failing, the first takes and returns a DC, the second takes one
         // and keeps it, and the third skips GetDC and returns the kept one.
         const HRESULT hr = t.sprite->ReleaseDC(t.heldDc);
         if (hr == DD_OK) t.heldDc = nullptr;
         return hr;
     }},
    {DisplayOp::Lock, "Lock", [](FaultTest& t) { return CallLock(t, t.sprite.Get()); }},
    {DisplayOp::Unlock, "Unlock",
     [](FaultTest& t) {
         DDSURFACEDESC d{};
         d.dwSize = sizeof(d);
         // Locks only if no earlier lock is still out; after a failed Unlock the next call goes
         // straight to unlocking.
         if (!t.locked && t.sprite->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return DDERR_GENERIC;
         t.locked = true;
         const HRESULT hr = t.sprite->Unlock(nullptr);
         if (hr == DD_OK) t.locked = false;
         return hr;
     }},
    {DisplayOp::SetColorKey, "SetColorKey",
     [](FaultTest& t) {
         DDCOLORKEY key{0, 0};
         return t.sprite->SetColorKey(DDCKEY_SRCBLT, &key);
     }},
    {DisplayOp::BltFast, "BltFast",
     [](FaultTest& t) { return t.back->BltFast(0, 0, t.sprite.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT); }},
    {DisplayOp::Flip, "Flip", [](FaultTest& t) { return t.primary->Flip(nullptr, 0); }},
    {DisplayOp::Restore, "Restore", [](FaultTest& t) { return t.primary->Restore(); }},
    {DisplayOp::IsLost, "IsLost", [](FaultTest& t) { return t.primary->IsLost(); }},
};

TEST_F(FaultTest, EveryOperationFailsOnTheChosenCallOnly) {
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.name);
        // Made before any fault is set, to show that the call works by itself.
        ASSERT_EQ(c.call(*this), DD_OK);
        // Counting starts when the fault is set, so the call above does not count: the next call
        // passes, the one after fails, and the third passes without the fault being cleared.
        DisplayFaults::Set(c.op, kInjected, /*nth=*/2);
        EXPECT_EQ(c.call(*this), DD_OK);
        EXPECT_EQ(c.call(*this), kInjected);
        EXPECT_EQ(c.call(*this), DD_OK);
        DisplayFaults::Clear(c.op);
    }
}

TEST_F(FaultTest, EveryOperationCanFailAlways) {
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.name);
        // Unlike Set, this stays in force after it has struck, until it is cleared.
        DisplayFaults::SetAlways(c.op, DDERR_GENERIC);
        EXPECT_EQ(c.call(*this), DDERR_GENERIC);
        EXPECT_EQ(c.call(*this), DDERR_GENERIC);
        // Needed before the next row, since rows share operations: a lasting GetDC fault would
        // break the ReleaseDC row, which takes a DC first.
        DisplayFaults::Clear(c.op);
        EXPECT_EQ(c.call(*this), DD_OK);
    }
}

TEST_F(FaultTest, FailedCallChangesNothing) {
    // With no count given, the fault strikes the next call.
    DisplayFaults::Set(DisplayOp::Flip, DDERR_WASSTILLDRAWING);
    Fill(back.Get(), 0x00FF);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(window.Frames().FrameCount(), 0);
    // Showing 0x00FF now proves that the failed flip neither presented the buffer nor swapped it
    // away.
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(window.Frames().LastFrame().At(0, 0), 0x00FF);

    // The count of 3 lets s[0] and s[1] through and fails s[2], like an allocation failing partway
    // through loading.
    DisplayFaults::Set(DisplayOp::CreateSurface, DDERR_OUTOFMEMORY, 3);
    IDirectDrawSurface* s[3] = {};
    DDSURFACEDESC d = OffscreenDesc(4, 4);
    EXPECT_EQ(dd->CreateSurface(&d, &s[0], nullptr), DD_OK);
    EXPECT_EQ(dd->CreateSurface(&d, &s[1], nullptr), DD_OK);
    EXPECT_EQ(dd->CreateSurface(&d, &s[2], nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(s[2], nullptr);
    s[0]->Release();
    s[1]->Release();
}

TEST_F(FaultTest, DeviceCreationCanRaise) {
    DisplayFaults::SetThrow(DisplayOp::DirectDrawCreate, "no display");
    IDirectDraw* d = nullptr;
    EXPECT_THROW(DirectDrawCreate(nullptr, &d, nullptr), Exception);
    EXPECT_EQ(d, nullptr);
    // Succeeds with nothing cleared in between, so the exception is raised once only.
    ASSERT_EQ(DirectDrawCreate(nullptr, &d, nullptr), DD_OK);
    d->Release();
}

TEST_F(FaultTest, CallsAreCountedUntilReset) {
    // The count may already include earlier flips, so the test compares against a starting value
    // instead of 2.
    const int64_t before = DisplayFaults::Calls(DisplayOp::Flip);
    primary->Flip(nullptr, 0);
    primary->Flip(nullptr, 0);
    EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), before + 2);
    DisplayFaults::Reset();
    EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), 0);
}

}  // namespace
}  // namespace orrin::test
