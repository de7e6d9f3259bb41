/*
 * Puts a DirectDraw device on a window held in memory and gives tests the means to describe
 * surfaces and to reach their pixels. The fixture's set-up runs in a fixed order: device,
 * cooperative level, display mode, primary with one back buffer, then the back buffer fetched from
 * the primary. Tests draw into the back buffer, flip the primary and read what was presented from
 * the window. The pixel helpers all go through one locked walk over the surface, so even a read
 * takes a lock.
 */
#pragma once
// A device bound to a memory window the way the saver sets one up, plus
// helpers that fill and read surfaces through Lock.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "platform/display/display_faults.h"
#include "platform/display/memory_window.h"

namespace orrin::test {

inline DDSURFACEDESC PrimaryDesc() {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.dwBackBufferCount = 1;
    return d;
}

inline DDSURFACEDESC OffscreenDesc(DWORD width, DWORD height) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = width;
    d.dwHeight = height;
    return d;
}

// Calls fn(x, y, pixel&) for every pixel of the surface, under a lock.
inline void ForEachPixel(IDirectDrawSurface* s, const std::function<void(int, int, Rgb565&)>& fn) {
    // A failed Lock returns from here with fn never called, so callers keep their initial values.
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    auto* base = static_cast<std::byte*>(d.lpSurface);
    for (int y = 0; y < static_cast<int>(d.dwHeight); ++y) {
        // The pitch is in bytes and may exceed the width times two, so the row is found on a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<Rgb565*>(base + static_cast<ptrdiff_t>(y) * d.lPitch);
        for (int x = 0; x < static_cast<int>(d.dwWidth); ++x) fn(x, y, row[x]);
    }
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

inline void Fill(IDirectDrawSurface* s, Rgb565 value) {
    ForEachPixel(s, [&](int, int, Rgb565& p) { p = value; });
}

inline Rgb565 PixelAt(IDirectDrawSurface* s, int x, int y) {
    // Stays 0 when the position lies outside the surface.
    Rgb565 out = 0;
    ForEachPixel(s, [&](int px, int py, Rgb565& p) {
        if (px == x && py == y) out = p;
    });
    return out;
}

// Rows of the surface as vectors, for whole-picture comparisons.
inline std::vector<std::vector<Rgb565>> Snapshot(IDirectDrawSurface* s) {
    std::vector<std::vector<Rgb565>> rows;
    ForEachPixel(s, [&](int x, int y, Rgb565& p) {
        // Relies on the walk going row by row from the top: the first pixel of row y finds exactly
        // y rows and adds one.
        if (static_cast<size_t>(y) >= rows.size()) rows.emplace_back();
        rows[y].push_back(p);
        (void)x;
    });
    return rows;
}

class DisplayFixture : public ::testing::Test {
public:
    // Small, as the helpers visit every pixel through a std::function.
    static constexpr TSize kScreen{64, 48};

    void SetUp() override {
        ASSERT_EQ(DirectDrawCreate(nullptr, dd.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(kScreen.width, kScreen.height, 16), DD_OK);
        DDSURFACEDESC desc = PrimaryDesc();
        ASSERT_EQ(dd->CreateSurface(&desc, primary.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, back.ReleaseAndGetAddressOf()), DD_OK);
    }

    ComPtr<IDirectDrawSurface> Offscreen(DWORD width, DWORD height) {
        DDSURFACEDESC desc = OffscreenDesc(width, height);
        ComPtr<IDirectDrawSurface> s;
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(dd->CreateSurface(&desc, s.ReleaseAndGetAddressOf(), nullptr), DD_OK);
        return s;
    }

    void TearDown() override {
        // The back buffer reference first, then the primary, then the device.
        back.Reset();
        primary.Reset();
        dd.Reset();
    }

    DisplayFaultScope faults;
    // Declared before the device and surfaces, so it outlives them.
    MemoryDisplayWindow window{kScreen};
    ComPtr<IDirectDraw> dd;
    ComPtr<IDirectDrawSurface> primary;
    ComPtr<IDirectDrawSurface> back;
};

}  // namespace orrin::test
