// Device set-up in the saver's order and what each step refuses.

#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

// Equals the literal 0x51 that the first test passes: 0x01, 0x10 and 0x40 in the DirectDraw
// headers.
constexpr DWORD kSaverLevel = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;

class DeviceTest : public ::testing::Test {
protected:
    // Stops after creating the device, without a cooperative level, so that tests can also check
    // what is refused before one is set.
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, dd.ReleaseAndGetAddressOf(), nullptr), DD_OK); }
    DisplayFaultScope faults;
    // Declared before dd, so it is destroyed after it: the device is given the window's address
    // and must not outlive it.
    MemoryDisplayWindow window{TSize{800, 600}};
    ComPtr<IDirectDraw> dd;
};

// Walks the whole set-up with raw numbers where the other tests use names, which ties the
// constants to the values a caller passes as plain integers.
TEST_F(DeviceTest, SaverSequenceBuildsTheFlipChainAtTheWindowSize) {
    ASSERT_EQ(dd->SetCooperativeLevel(&window, 0x51), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    // 0x21 is caps (0x1) with back buffer count (0x20); below, 0x218 is primary (0x200), flip
    // (0x10) and complex (0x8). A changed constant or PrimaryDesc fails here, before the chain is
    // built.
    ASSERT_EQ(desc.dwFlags, 0x21u);
    ASSERT_EQ(desc.ddsCaps.dwCaps, 0x218u);
    ComPtr<IDirectDrawSurface> primary, back;
    ASSERT_EQ(dd->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(primary->GetAttachedSurface(&caps, back.ReleaseAndGetAddressOf()), DD_OK);
    ComPtr<IDirectDrawClipper> clipper;
    ASSERT_EQ(dd->CreateClipper(0, clipper.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, &window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper.Get()), DD_OK);

    DDSURFACEDESC got{};
    // The size has to be filled in before the call, as the callee uses it to recognise the
    // structure.
    got.dwSize = sizeof(got);
    ASSERT_EQ(back->GetSurfaceDesc(&got), DD_OK);
    EXPECT_EQ(got.dwWidth, 800u);
    EXPECT_EQ(got.dwHeight, 600u);
    EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, 16u);
    // 0xF800 is the top five of 16 bits, the red part of a 5-6-5 pixel.
    EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, 0xF800u);
    HWND bound = nullptr;
    ASSERT_EQ(clipper->GetHWnd(&bound), DD_OK);
    EXPECT_EQ(bound, &window);
}

TEST_F(DeviceTest, DisplayModeMustBeTheWindowSizeAt16Bits) {
    // The size and depth are right here, so the refusal can only come from the missing level.
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 16), DDERR_NOEXCLUSIVEMODE) << "before the cooperative level";
    ASSERT_EQ(dd->SetCooperativeLevel(&window, kSaverLevel), DD_OK);
    struct {
        DWORD w, h, bpp;
        HRESULT expected;
    } const cases[] = {{800, 600, 16, DD_OK},           {800, 600, 32, DDERR_INVALIDMODE},
                       {800, 600, 8, DDERR_INVALIDMODE}, {1024, 768, 16, DDERR_INVALIDMODE},
                       {600, 800, 16, DDERR_INVALIDMODE}, {0, 0, 16, DDERR_INVALIDMODE}};
    // All rows run on one device after a mode was accepted. Each refused row but the last keeps
    // part of the good mode: 800x600x32 fails on depth alone, and 600x800 would pass if only the
    // area were compared.
    for (const auto& c : cases) EXPECT_EQ(dd->SetDisplayMode(c.w, c.h, c.bpp), c.expected) << c.w << "x" << c.h << "x" << c.bpp;
}

TEST_F(DeviceTest, CooperativeLevelFlagsAndWindow) {
    // Full screen and exclusive are refused one without the other, and also when combined with
    // normal. The two accepted rows come last, so the device also goes from normal to exclusive.
    struct {
        HWND window;
        DWORD flags;
        HRESULT expected;
    } const cases[] = {
        {nullptr, kSaverLevel, DDERR_INVALIDPARAMS},
        {&window, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {&window, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {&window, DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {&window, 0x80000000u | kSaverLevel, DDERR_INVALIDPARAMS},
        {&window, DDSCL_NORMAL, DD_OK},
        {&window, kSaverLevel, DD_OK},
    };
    for (const auto& c : cases) EXPECT_EQ(dd->SetCooperativeLevel(c.window, c.flags), c.expected) << std::hex << c.flags;
}

TEST_F(DeviceTest, OnlyOneDeviceHoldsAWindowExclusivelyUntilItIsReleased) {
    ASSERT_EQ(dd->SetCooperativeLevel(&window, kSaverLevel), DD_OK);
    ComPtr<IDirectDraw> second;
    ASSERT_EQ(DirectDrawCreate(nullptr, second.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    // Both calls on the second device have the same arguments; only the release of the first
    // device between them changes the answer.
    EXPECT_EQ(second->SetCooperativeLevel(&window, kSaverLevel), DDERR_EXCLUSIVEMODEALREADYSET);
    // Drops the only reference the test holds, which ends the first device's claim on the window.
    dd.Reset();
    EXPECT_EQ(second->SetCooperativeLevel(&window, kSaverLevel), DD_OK);
}

TEST_F(DeviceTest, CreateArgumentsThatAreRefused) {
    IDirectDraw* out = nullptr;
    // The GUID is all zeros and is still refused; the other tests pass null to get the default
    // driver.
    GUID driver{};
    EXPECT_EQ(DirectDrawCreate(&driver, &out, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceTest, SurfaceDescriptionsThatAreRefused) {
    IDirectDrawSurface* s = nullptr;
    DDSURFACEDESC primary = PrimaryDesc();
    // The description is valid, as the "primary" row below shows, so this checks the missing level
    // by itself.
    EXPECT_EQ(dd->CreateSurface(&primary, &s, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(dd->SetCooperativeLevel(&window, kSaverLevel), DD_OK);

    struct Case {
        const char* what;
        DDSURFACEDESC desc;
        HRESULT expected;
    };
    // Takes the description by value and returns the changed copy, so a row differs from a valid
    // description only in what its lambda touches.
    auto with = [](DDSURFACEDESC d, auto change) {
        change(d);
        return d;
    };
    // Order matters at the end: "second primary" is refused only because the row before it made
    // one. The refused primary rows before that must leave nothing behind, or "primary" would
    // fail. 108 bytes is the structure's size in a 32-bit build, accepted as well as sizeof.
    const Case cases[] = {
        {"bad size", with(OffscreenDesc(8, 8), [](auto& d) { d.dwSize = 100; }), DDERR_INVALIDPARAMS},
        {"original size", with(OffscreenDesc(8, 8), [](auto& d) { d.dwSize = 108; }), DD_OK},
        {"no width", with(OffscreenDesc(8, 8), [](auto& d) { d.dwFlags &= ~DDSD_WIDTH; }), DDERR_INVALIDPARAMS},
        {"zero height", OffscreenDesc(8, 0), DDERR_INVALIDPARAMS},
        {"too wide", OffscreenDesc(40000, 8), DDERR_TOOBIGWIDTH},
        {"flip off-screen", with(OffscreenDesc(8, 8), [](auto& d) { d.ddsCaps.dwCaps |= DDSCAPS_FLIP; }),
         DDERR_INVALIDCAPS},
        {"8-bit format", with(OffscreenDesc(8, 8), [](auto& d) {
             // The flag marks the pixel format as filled in.
             d.dwFlags |= DDSD_PIXELFORMAT;
             d.ddpfPixelFormat.dwFlags = DDPF_RGB;
             d.ddpfPixelFormat.dwRGBBitCount = 8;
         }),
         DDERR_INVALIDPIXELFORMAT},
        {"no back buffer count", with(PrimaryDesc(), [](auto& d) { d.dwFlags = DDSD_CAPS; }), DDERR_INVALIDPARAMS},
        {"two back buffers", with(PrimaryDesc(), [](auto& d) { d.dwBackBufferCount = 2; }), DDERR_UNSUPPORTED},
        {"sized primary", with(PrimaryDesc(), [](auto& d) { d.dwFlags |= DDSD_WIDTH; }), DDERR_INVALIDPARAMS},
        {"primary", PrimaryDesc(), DD_OK},
        {"second primary", PrimaryDesc(), DDERR_PRIMARYSURFACEALREADYEXISTS},
    };
    // Keeps the created surfaces alive through the loop; without it the first primary could be
    // gone before the second is asked for.
    std::vector<ComPtr<IDirectDrawSurface>> made;
    // Copied because the table is const and CreateSurface takes a pointer to a description it may
    // write to.
    for (Case c : cases) {
        IDirectDrawSurface* out = reinterpret_cast<IDirectDrawSurface*>(&made);  // must be overwritten
        EXPECT_EQ(dd->CreateSurface(&c.desc, &out, nullptr), c.expected) << c.what;
        if (c.expected == DD_OK) {
            made.emplace_back(out);
        } else {
            EXPECT_EQ(out, nullptr) << c.what;
        }
    }
    // Any non-null outer object asks for aggregation; the description itself is valid, so that is
    // the only ground for refusal.
    IUnknown* outer = reinterpret_cast<IUnknown*>(&made);
    DDSURFACEDESC d = OffscreenDesc(4, 4);
    EXPECT_EQ(dd->CreateSurface(&d, &s, outer), CLASS_E_NOAGGREGATION);
}

// The same description succeeds under the exclusive level in the tests above.
TEST_F(DeviceTest, FlipChainNeedsTheExclusiveLevel) {
    ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(DeviceTest, OnlyTheBackBufferIsAttached) {
    ASSERT_EQ(dd->SetCooperativeLevel(&window, kSaverLevel), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    ComPtr<IDirectDrawSurface> primary;
    ASSERT_EQ(dd->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSURFACEDESC off = OffscreenDesc(4, 4);
    ComPtr<IDirectDrawSurface> plain;
    ASSERT_EQ(dd->CreateSurface(&off, plain.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    IDirectDrawSurface* out = nullptr;
    // An off-screen surface exists on the device at this point, yet it is not found through the
    // primary.
    DDSCAPS other{DDSCAPS_OFFSCREENPLAIN};
    EXPECT_EQ(primary->GetAttachedSurface(&other, &out), DDERR_NOTFOUND);
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    // Asking for the right capability on a surface outside the chain finds nothing either.
    EXPECT_EQ(plain->GetAttachedSurface(&backCaps, &out), DDERR_NOTFOUND);
    EXPECT_EQ(plain->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
}

}  // namespace
}  // namespace orrin::test
