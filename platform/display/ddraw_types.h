/*
 * Declares the plain data that callers and the display classes exchange: descriptions, flag bits
 * and result codes built at compile time. A caller fills a description, sets dwSize and the DDSD
 * bits for the members that count, and judges the returned HRESULT by its sign. Static assertions
 * pin the structure sizes and two of the codes, so a slip in layout or arithmetic stops the build.
 */
#pragma once
// Types, flags and result codes of the display interfaces, with the values
// the original interfaces use.
//
// DDSURFACEDESC keeps the original members and their order. It is 108 bytes
// where pointers are 4 bytes; with 8-byte pointers `lpSurface` makes it
// larger. Calls accept dwSize == sizeof(DDSURFACEDESC) and also the
// original 108, so code that writes the literal works on both.

#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/graphics/drawing_context.h"

namespace orrin {

using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using HRESULT = int32_t;
using HANDLE = void*;
using RECT = TRect;

// Declared only: HWND is a pointer and needs no complete type, which keeps the window's header out
// of this one.
class DisplayWindow;
using HWND = DisplayWindow*;  // the window a device presents into

// DirectDrawCreate tests only whether the pointer to one is null and does not read the members.
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

// The parameter is unsigned because a value such as 0x80004005 does not fit in a positive int32_t;
// the cast keeps the bits and gives a negative number.
constexpr HRESULT MakeHResult(uint32_t value) { return static_cast<HRESULT>(value); }
// The code fills the low 16 bits and must stay below 0x10000, or the OR would disturb the prefix.
// Example: 450 is 0x1C2, which gives 0x887601C2.
constexpr HRESULT MakeDDHResult(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }

inline constexpr HRESULT DD_OK = 0;
// This group shares its values with the general COM codes named beside them, so a check for E_FAIL
// also catches DDERR_GENERIC.
inline constexpr HRESULT DDERR_GENERIC = MakeHResult(0x80004005u);            // E_FAIL
inline constexpr HRESULT DDERR_UNSUPPORTED = MakeHResult(0x80004001u);        // E_NOTIMPL
inline constexpr HRESULT DDERR_INVALIDPARAMS = MakeHResult(0x80070057u);      // E_INVALIDARG
inline constexpr HRESULT DDERR_OUTOFMEMORY = MakeHResult(0x8007000Eu);        // E_OUTOFMEMORY
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
inline constexpr HRESULT DDERR_INVALIDCAPS = MakeDDHResult(100);
inline constexpr HRESULT DDERR_INVALIDMODE = MakeDDHResult(120);
inline constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDHResult(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDHResult(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MakeDDHResult(150);
inline constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDHResult(212);
inline constexpr HRESULT DDERR_NOCOLORKEY = MakeDDHResult(215);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDHResult(225);
inline constexpr HRESULT DDERR_NOTFOUND = MakeDDHResult(255);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDHResult(380);
inline constexpr HRESULT DDERR_SURFACEBUSY = MakeDDHResult(430);
inline constexpr HRESULT DDERR_SURFACELOST = MakeDDHResult(450);              // 0x887601C2
inline constexpr HRESULT DDERR_TOOBIGHEIGHT = MakeDDHResult(470);
inline constexpr HRESULT DDERR_TOOBIGWIDTH = MakeDDHResult(490);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDHResult(540);          // 0x8876021C
inline constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDDHResult(561);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDHResult(564);
inline constexpr HRESULT DDERR_NOHWND = MakeDDHResult(569);
inline constexpr HRESULT DDERR_HWNDALREADYSET = MakeDDHResult(571);
inline constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDDHResult(581);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDHResult(582);
inline constexpr HRESULT DDERR_NOTLOCKED = MakeDDHResult(584);
inline constexpr HRESULT DDERR_NODC = MakeDDHResult(586);
inline constexpr HRESULT DDERR_DCALREADYCREATED = MakeDDHResult(620);

static_assert(static_cast<uint32_t>(DDERR_SURFACELOST) == 0x887601C2u);
static_assert(static_cast<uint32_t>(DDERR_WASSTILLDRAWING) == 0x8876021Cu);

// Only the top bit decides. DDERR_WASSTILLDRAWING therefore counts as FAILED, although it only
// says that a flip is pending; code that polls must compare with it before treating a result as an
// error.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// SetCooperativeLevel
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
inline constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x4;
inline constexpr DWORD DDSCL_NORMAL = 0x8;
// Goes together with DDSCL_FULLSCREEN and excludes DDSCL_NORMAL: 0x11 and, with DDSCL_ALLOWMODEX,
// 0x51 are accepted, while 0x10 alone is refused.
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
inline constexpr DWORD DDSCL_ALLOWMODEX = 0x40;

// DDSURFACEDESC::dwFlags
inline constexpr DWORD DDSD_CAPS = 0x1;
// A clear bit means that the member is ignored: without DDSD_CAPS, CreateSurface makes an
// off-screen surface whatever ddsCaps holds.
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_CKSRCBLT = 0x10000;

// DDSCAPS::dwCaps
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
// DDSCAPS_COMPLEX and DDSCAPS_FLIP are given together for a flipping primary; one without the
// other is DDERR_INVALIDCAPS.
inline constexpr DWORD DDSCAPS_COMPLEX = 0x8;
inline constexpr DWORD DDSCAPS_FLIP = 0x10;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr DWORD DDSCAPS_VISIBLE = 0x8000;

// DDPIXELFORMAT::dwFlags
inline constexpr DWORD DDPF_RGB = 0x40;

// SetColorKey / GetColorKey
inline constexpr DWORD DDCKEY_COLORSPACE = 0x1;
inline constexpr DWORD DDCKEY_DESTBLT = 0x2;
inline constexpr DWORD DDCKEY_DESTOVERLAY = 0x4;
inline constexpr DWORD DDCKEY_SRCBLT = 0x8;
inline constexpr DWORD DDCKEY_SRCOVERLAY = 0x10;

// BltFast
inline constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
// DDBLTFAST_NOCOLORKEY is zero, so it cannot be tested with &; it means that neither key bit is
// set.
inline constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
inline constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x2;
inline constexpr DWORD DDBLTFAST_WAIT = 0x10;

// Lock
inline constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x0;
inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDLOCK_EVENT = 0x2;
inline constexpr DWORD DDLOCK_READONLY = 0x10;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x20;

// Flip
inline constexpr DWORD DDFLIP_WAIT = 0x1;

// GetFlipStatus
inline constexpr DWORD DDGFS_CANFLIP = 0x1;
inline constexpr DWORD DDGFS_ISFLIPDONE = 0x2;

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

// Eight members of 4 bytes give the 32 that dwSize starts with.
struct DDPIXELFORMAT {
    DWORD dwSize = 32;
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

// dwSize starts at 0, which ValidDescSize rejects, so a caller has to set it before passing the
// structure on.
struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
// With 4-byte pointers: nine members before lpSurface take 36 bytes, the pointer 4, the four
// colour keys 32, the pixel format 32 and the caps 4, together 108. With pointers of 8 bytes and
// that alignment, padding brings it to 120.
inline constexpr DWORD kOriginalSurfaceDescSize = 108;
static_assert(sizeof(void*) != 4 || sizeof(DDSURFACEDESC) == kOriginalSurfaceDescSize);

// A size of 108 is taken as a literal from the caller, not as a shorter layout: the memory behind
// the pointer must still be a whole DDSURFACEDESC.
constexpr bool ValidDescSize(DWORD size) {
    return size == sizeof(DDSURFACEDESC) || size == kOriginalSurfaceDescSize;
}

// The display's one pixel format: 16 bits, 5-6-5.
constexpr DDPIXELFORMAT Rgb565PixelFormat() {
    // dwSize is already 32 from the member's default. The three masks do not overlap and together
    // cover 0xFFFF, so no bit is left for alpha.
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = 16;
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
    return f;
}

}  // namespace orrin
