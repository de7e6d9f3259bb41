/*
 * Creates the display device and, through it, surfaces and clippers, checking each request before
 * it allocates. A caller sets the cooperative level first: this binds the window, registers the
 * device as its observer and lets CreateSurface proceed. The device lists what it made as plain
 * pointers; Forget takes an object off its list, and the device's last Release ends whatever is
 * still there. Window events arrive through the observer calls and mark the primary lost.
 */
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "platform/display/display_faults.h"
#include "platform/display/device_impl.h"
#include "platform/display/offscreen_surface.h"
#include "platform/display/primary_surface.h"

namespace orrin {

using display_detail::DeviceImpl;

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** device, IUnknown* outer) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::DirectDrawCreate); hr != DD_OK) return hr;
    if (device == nullptr) return DDERR_INVALIDPARAMS;
    *device = nullptr;
    // The caller's pointer is already null here, so the failures below leave no stale device
    // behind.
    if (driver != nullptr) return DDERR_INVALIDDIRECTDRAWGUID;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The nothrow form gives null when memory runs out, which becomes a result code instead of an
    // exception.
    auto* created = new (std::nothrow) DeviceImpl;
    if (created == nullptr) return DDERR_OUTOFMEMORY;
    *device = created;
    return DD_OK;
}

namespace display_detail {

namespace {
constexpr DWORD kKnownLevels = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_NORMAL |
                               DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;
// DDSCAPS_BACKBUFFER is left out, so asking for a back buffer by itself is DDERR_INVALIDCAPS; it
// comes with a flipping primary.
constexpr DWORD kKnownCaps = DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER | DDSCAPS_OFFSCREENPLAIN |
                             DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_VISIBLE;
}  // namespace

ULONG DeviceImpl::AddRef() { return ++refs_; }

ULONG DeviceImpl::Release() {
    if (--refs_ > 0) return refs_;
    EndEverything();
    delete this;
    return 0;
}

void DeviceImpl::EndEverything() {
    // The lists are taken first: ending a surface may release a clipper,
    // which then forgets itself here.
    const auto surfaces = std::exchange(surfaces_, {});
    // Cleared before the loop, so a call that comes back into the device while surfaces end finds
    // no primary to draw or mark.
    primary_ = nullptr;
    for (SurfaceImpl* s : surfaces) {
        s->End();
        SurfaceImpl::Dispose(s);
    }
    // Taken only after the surfaces have let go of their clippers: one that was freed on the way
    // has left the list and is not touched again.
    const auto clippers = std::exchange(clippers_, {});
    for (ClipperImpl* c : clippers) {
        c->End();
        ClipperImpl::Dispose(c);
    }
    Unbind();
}

void DeviceImpl::Unbind() {
    if (window_ != nullptr) window_->RemoveObserver(this);
    window_ = nullptr;
    exclusive_ = false;
    modeSet_ = false;
    level_ = 0;
}

void DeviceImpl::Forget(SurfaceImpl* surface) {
    // While EndEverything runs, the list has been swapped for an empty one, so this finds nothing
    // and its loop is undisturbed.
    std::erase(surfaces_, surface);
    if (primary_ == surface) primary_ = nullptr;
}

void DeviceImpl::Forget(ClipperImpl* clipper) { std::erase(clippers_, clipper); }

// Recorded blits read their source only when they are drawn. The pending frame is therefore drawn
// before a source changes, or it would show the new content in blits issued earlier.
void DeviceImpl::BeforeSourceChange() {
    if (primary_ != nullptr) primary_->DrawRecordedFrame();
}

void DeviceImpl::WindowDisplayLost() {
    if (primary_ != nullptr) primary_->MarkLost();
}

// Drops the window without RemoveObserver. The level stays set, so off-screen surfaces can still
// be created, while a new primary gets DDERR_NOHWND.
void DeviceImpl::WindowGone() {
    window_ = nullptr;
    exclusive_ = false;
    if (primary_ != nullptr) primary_->MarkLost();
}

HRESULT DeviceImpl::SetCooperativeLevel(HWND window, DWORD flags) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetCooperativeLevel); hr != DD_OK) return hr;
    if ((flags & ~kKnownLevels) != 0) return DDERR_INVALIDPARAMS;
    const bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    const bool normal = (flags & DDSCL_NORMAL) != 0;
    if (fullscreen != exclusive) return DDERR_INVALIDPARAMS;
    // Equal values mean that both or neither were given; exactly one of the two is required.
    if (normal == exclusive) return DDERR_INVALIDPARAMS;
    if ((flags & DDSCL_ALLOWMODEX) != 0 && !exclusive) return DDERR_INVALIDPARAMS;
    if (exclusive && window == nullptr) return DDERR_INVALIDPARAMS;
    // The primary takes its size and presenter from the window, so the window cannot be swapped
    // while a primary exists. Changing the level on the same window is allowed.
    if (primary_ != nullptr && window != window_) return DDERR_HWNDALREADYSET;
    if (exclusive && window->ExclusiveOwner() != nullptr &&
        window->ExclusiveOwner() != static_cast<DisplayWindowObserver*>(this))
        return DDERR_EXCLUSIVEMODEALREADYSET;

    // Nothing has been changed up to here, so a refused call leaves the earlier window and level
    // in force.
    if (window != window_) {
        if (window_ != nullptr) window_->RemoveObserver(this);
        window_ = window;
        if (window_ != nullptr) window_->AddObserver(this);
    }
    if (window_ != nullptr) {
        if (exclusive) {
            window_->SetExclusiveOwner(this);
        } else if (window_->ExclusiveOwner() == static_cast<DisplayWindowObserver*>(this)) {
            // Going back to normal gives up only this device's own claim; another device's
            // ownership is left alone.
            window_->SetExclusiveOwner(nullptr);
        }
    }
    exclusive_ = exclusive;
    level_ = flags;
    return DD_OK;
}

HRESULT DeviceImpl::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetDisplayMode); hr != DD_OK) return hr;
    if (!exclusive_ || window_ == nullptr) return DDERR_NOEXCLUSIVEMODE;
    const TSize size = window_->ClientSize();
    // The sign is tested before the casts: a width of -1 would turn into 4294967295 and could then
    // equal the caller's DWORD.
    if (bitsPerPixel != 16 || size.width <= 0 || size.height <= 0 || width != static_cast<DWORD>(size.width) ||
        height != static_cast<DWORD>(size.height))
        return DDERR_INVALIDMODE;
    modeSet_ = true;  // the mode itself never changes on this platform
    return DD_OK;
}

HRESULT DeviceImpl::RestoreDisplayMode() {
    modeSet_ = false;
    return DD_OK;
}

HRESULT DeviceImpl::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::CreateSurface); hr != DD_OK) return hr;
    if (surface == nullptr) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (desc == nullptr || !ValidDescSize(desc->dwSize)) return DDERR_INVALIDPARAMS;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    const DWORD caps = (desc->dwFlags & DDSD_CAPS) != 0 ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
    if ((caps & ~kKnownCaps) != 0) return DDERR_INVALIDCAPS;
    // The creators below may throw while allocating; callers of this interface expect a result
    // code.
    try {
        if ((caps & DDSCAPS_PRIMARYSURFACE) != 0) return CreatePrimary(*desc, caps, surface);
        return CreateOffscreen(*desc, caps, surface);
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
}

HRESULT DeviceImpl::CreatePrimary(const DDSURFACEDESC& desc, DWORD caps, IDirectDrawSurface** surface) {
    if ((caps & DDSCAPS_OFFSCREENPLAIN) != 0) return DDERR_INVALIDCAPS;
    // A primary is as large as the window's client area, so a size from the caller is refused
    // rather than ignored.
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != 0) return DDERR_INVALIDPARAMS;
    const bool flip = (caps & DDSCAPS_FLIP) != 0;
    if (flip != ((caps & DDSCAPS_COMPLEX) != 0)) return DDERR_INVALIDCAPS;
    if (primary_ != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (window_ == nullptr) return DDERR_NOHWND;
    if (flip) {
        // Exactly one back buffer is possible: a count of 0 is a bad parameter, 2 or more is
        // unsupported.
        if ((desc.dwFlags & DDSD_BACKBUFFERCOUNT) == 0 || desc.dwBackBufferCount == 0) return DDERR_INVALIDPARAMS;
        if (desc.dwBackBufferCount > 1) return DDERR_UNSUPPORTED;
        if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
    }
    const TSize size = window_->ClientSize();
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxSurfaceSide || size.height > kMaxSurfaceSide)
        return DDERR_INVALIDMODE;

    auto front = std::make_unique<PrimarySurface>(this, caps | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE, size, flip);
    // Room in the list is made while `front` still owns the surface. After release() the push_back
    // cannot reallocate, so running out of memory neither leaks the surface nor leaves primary_
    // set.
    surfaces_.reserve(surfaces_.size() + 1);
    window_->GetPresenter().Expect(size.width, size.height);
    primary_ = front.release();
    surfaces_.push_back(primary_);
    *surface = primary_;
    return DD_OK;
}

HRESULT DeviceImpl::CreateOffscreen(const DDSURFACEDESC& desc, DWORD caps, IDirectDrawSurface** surface) {
    if ((caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE)) != 0) return DDERR_INVALIDCAPS;
    if ((desc.dwFlags & DDSD_WIDTH) == 0 || (desc.dwFlags & DDSD_HEIGHT) == 0) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
    // Compared as unsigned, before the casts to int32_t further down, so a huge DWORD is refused
    // instead of turning negative.
    if (desc.dwWidth > static_cast<DWORD>(kMaxSurfaceSide)) return DDERR_TOOBIGWIDTH;
    if (desc.dwHeight > static_cast<DWORD>(kMaxSurfaceSide)) return DDERR_TOOBIGHEIGHT;
    // A given format is only compared, since the surface is 5-6-5 in either case; with the flag
    // clear, ddpfPixelFormat is not read.
    if ((desc.dwFlags & DDSD_PIXELFORMAT) != 0) {
        const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
        const DDPIXELFORMAT want = Rgb565PixelFormat();
        if ((f.dwFlags & DDPF_RGB) == 0 || f.dwRGBBitCount != 16 || f.dwRBitMask != want.dwRBitMask ||
            f.dwGBitMask != want.dwGBitMask || f.dwBBitMask != want.dwBBitMask)
            return DDERR_INVALIDPIXELFORMAT;
    }
    auto created = std::make_unique<OffscreenSurface>(
        this, caps | DDSCAPS_OFFSCREENPLAIN,
        TSize{static_cast<int32_t>(desc.dwWidth), static_cast<int32_t>(desc.dwHeight)});
    // As in CreatePrimary, reserving first keeps the surface owned until nothing more can fail.
    surfaces_.reserve(surfaces_.size() + 1);
    surfaces_.push_back(created.get());
    *surface = created.release();
    return DD_OK;
}

HRESULT DeviceImpl::CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::CreateClipper); hr != DD_OK) return hr;
    if (clipper == nullptr) return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    try {
        auto created = std::make_unique<ClipperImpl>(this);
        // If the list cannot grow, `created` still owns the clipper and frees it, and the caller's
        // pointer stays null.
        clippers_.push_back(created.get());
        *clipper = created.release();
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
    return DD_OK;
}

}  // namespace display_detail
}  // namespace orrin
