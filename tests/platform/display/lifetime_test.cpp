// Reference counts, the flip chain ending with its primary, and the device
// ending everything it made: handles still held afterwards answer with an
// error (under AddressSanitizer any touch of freed memory would fail here).

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

using LifetimeTest = DisplayFixture;

TEST_F(LifetimeTest, ReleaseCountsReferences) {
    auto s = Offscreen(4, 4);
    IDirectDrawSurface* raw = s.Get();
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(raw->IsLost(), DD_OK);
}

TEST_F(LifetimeTest, ReleasingThePrimaryEndsItsBackBuffer) {
    primary.Reset();
    auto sprite = Offscreen(4, 4);
    EXPECT_EQ(back->BltFast(0, 0, sprite.Get(), nullptr, DDBLTFAST_WAIT), DDERR_INVALIDOBJECT);
    EXPECT_EQ(back->IsLost(), DDERR_INVALIDOBJECT);
    EXPECT_EQ(back->Release(), 0u);
    back.Detach();
    // A new chain can be made for the same device.
    DDSURFACEDESC desc = PrimaryDesc();
    ASSERT_EQ(dd->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
}

TEST_F(LifetimeTest, BackBufferWithoutCallerReferenceEndsWithTheChain) {
    back.Reset();  // the chain still holds it
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    primary.Reset();
}

TEST_F(LifetimeTest, ReleasingTheDeviceEndsEverySurfaceAndClipperStillAlive) {
    IDirectDrawSurface* picture = Offscreen(16, 16).Detach();  // never released one by one, as the saver does
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, &window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
    auto strip = Offscreen(8, 8);

    strip.Reset();
    primary.Reset();
    back.Reset();
    EXPECT_EQ(dd.Detach()->Release(), 0u);

    // Still-held handles are inert, not freed.
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(picture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDOBJECT);
    EXPECT_EQ(picture->IsLost(), DDERR_INVALIDOBJECT);
    EXPECT_EQ(clipper->SetHWnd(0, &window), DDERR_INVALIDOBJECT);
    // The exclusive level is given back.
    ComPtr<IDirectDraw> next;
    ASSERT_EQ(DirectDrawCreate(nullptr, next.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    EXPECT_EQ(next->SetCooperativeLevel(&window, 0x51), DD_OK);
    // Their last Release frees them.
    EXPECT_EQ(picture->Release(), 0u);
    EXPECT_EQ(clipper->Release(), 0u);
}

TEST_F(LifetimeTest, SurfaceHoldsItsClipper) {
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
    EXPECT_EQ(clipper->Release(), 1u) << "the primary keeps a reference";
    EXPECT_EQ(clipper->SetHWnd(0, &window), DD_OK);
    ASSERT_EQ(primary->SetClipper(nullptr), DD_OK);  // the last reference goes here
}

TEST_F(LifetimeTest, ContextOfAnEndedSurfaceDrawsNothing) {
    IDirectDrawSurface* s = Offscreen(4, 4).Detach();
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    back.Reset();
    primary.Reset();
    dd.Reset();
    TBitmap bmp;
    bmp.SetSize(4, 4);
    TCanvas canvas(dc);
    canvas.Draw(0, 0, bmp);  // nothing to draw into, and nothing freed is touched
    EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDOBJECT);
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(LifetimeTest, ComPtrMovesOwnership) {
    auto a = Offscreen(4, 4);
    IDirectDrawSurface* raw = a.Get();
    ComPtr<IDirectDrawSurface> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.Get(), raw);
    ComPtr<IDirectDrawSurface> c;
    c = std::move(b);
    EXPECT_EQ(c.Get(), raw);
    EXPECT_EQ(raw->AddRef(), 2u);
    raw->Release();
}

}  // namespace
}  // namespace orrin::test
