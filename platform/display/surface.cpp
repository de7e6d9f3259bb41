#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/display/display_faults.h"
#include "platform/display/display_objects.h"

namespace orrin::display_detail {
namespace {

constexpr ptrdiff_t kRowAlignment = 16;
// From this many blits a frame they are sorted into bands of rows.
constexpr size_t kBandedBlits = 256;
constexpr int32_t kBandRows = 32;

// The visible part [first, last) of a run of `length` pixels at `start` on an
// axis of `size` pixels.
struct Span {
    int32_t first = 0;
    int32_t last = 0;
};

Span Visible(int64_t start, int64_t length, int32_t size) {
    const int64_t first = std::max<int64_t>(start, 0);
    const int64_t last = std::min<int64_t>(start + length, size);
    if (last <= first) return {};
    return Span{static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

bool RectInside(const RECT& r, int32_t width, int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

}  // namespace

PixelBuffer PixelBuffer::Allocate(int32_t width, int32_t height) {
    PixelBuffer b;
    b.width = width;
    b.height = height;
    b.pitch = (static_cast<ptrdiff_t>(width) * 2 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const size_t rows = static_cast<size_t>(std::max(height, 0));
    if (rows > 0 && static_cast<size_t>(b.pitch) > SIZE_MAX / rows) throw std::bad_alloc();
    // A new surface is black. Screen-sized memory comes zeroed from the kernel
    // page by page as it is first written, so making a surface touches nothing.
    b.memory = PixelMemory(LargeBlock::Allocate(static_cast<size_t>(b.pitch) * rows, BlockFill::Zeroed));
    return b;
}

SurfaceImpl::SurfaceImpl(DeviceImpl* device, Kind kind, DWORD caps, PixelBuffer buffer)
    : device_(device), kind_(kind), caps_(caps), buffer_(std::move(buffer)) {
    if (kind_ != Kind::Offscreen) {
        damage_.Reset(buffer_.width, buffer_.height);
        ReserveLists();
    }
}

void SurfaceImpl::ReserveLists() {
    // Room for a frame of a transition's tile grid (32 x 32 tiles) and a few
    // hundred sprites from the start, so that frames do not grow the lists.
    const size_t ops = static_cast<size_t>(buffer_.width / 32 + 1) * static_cast<size_t>(buffer_.height / 32 + 1) + 512;
    drawn_.reserve(ops);
    pending_.reserve(ops);
    shown_.reserve(ops);
    // Banded drawing: a sprite may lie across two bands, the background across all.
    const size_t bands = static_cast<size_t>(buffer_.height / kBandRows + 2);
    bandStart_.reserve(bands);
    bandCursor_.reserve(bands);
    bandOps_.reserve(2 * ops + bands);
}

SurfaceImpl::~SurfaceImpl() { delete back_; }  // set only if construction of the chain was cut short

PixelView SurfaceImpl::SurfaceDC::Target() {
    if (!owner_.dcOut_ || owner_.ended_) return {};
    return owner_.buffer_.View();
}

bool SurfaceImpl::Lost() const {
    if (kind_ == Kind::BackBuffer) return front_ == nullptr || front_->lost_;
    return lost_;
}

void SurfaceImpl::AttachBackBuffer(SurfaceImpl* back) {
    back_ = back;
    back->front_ = this;
    back->refs_ = 0;  // only the chain holds it until GetAttachedSurface
}

ULONG SurfaceImpl::AddRef() { return ++refs_; }

ULONG SurfaceImpl::Release() {
    if (refs_ == 0) return 0;
    if (--refs_ > 0) return refs_;
    if (retired_) {
        if (!dcOut_) Unretire(this);  // deletes this
        return 0;
    }
    if (kind_ == Kind::BackBuffer) return 0;  // the flip chain still holds it
    if (device_ != nullptr) device_->Forget(this);
    End();
    Dispose(this);
    return 0;
}

void SurfaceImpl::End() {
    if (ended_) return;
    // A pending blit may read this surface: it is drawn while the memory is still here.
    if (kind_ == Kind::Offscreen && device_ != nullptr) device_->BeforeSourceChange();
    ended_ = true;
    device_ = nullptr;
    pending_ = BlitList{};
    drawn_ = BlitList{};
    shown_ = BlitList{};
    drawnKnown_ = shownKnown_ = false;
    if (SurfaceImpl* back = std::exchange(back_, nullptr)) {
        back->front_ = nullptr;
        back->End();
        Dispose(back);
    }
    if (ClipperImpl* c = std::exchange(clipper_, nullptr)) c->Release();
    buffer_ = PixelBuffer{};
    locked_ = false;
    lockedAt_ = nullptr;
    key_.reset();
}

void SurfaceImpl::Dispose(SurfaceImpl* surface) {
    if (surface->refs_ == 0 && !surface->dcOut_) {
        delete surface;
    } else {
        surface->retired_ = true;
        Retire(std::unique_ptr<SurfaceImpl>(surface));
    }
}

HRESULT SurfaceImpl::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::GetAttachedSurface); hr != DD_OK) return hr;
    if (surface == nullptr) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (caps == nullptr) return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (back_ == nullptr || (caps->dwCaps & ~(DDSCAPS_BACKBUFFER | DDSCAPS_FLIP)) != 0 ||
        (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0)
        return DDERR_NOTFOUND;
    back_->AddRef();
    *surface = back_;
    return DD_OK;
}

HRESULT SurfaceImpl::SetClipper(IDirectDrawClipper* clipper) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetClipper); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    auto* c = static_cast<ClipperImpl*>(clipper);
    if (c != nullptr && c->Ended()) return DDERR_INVALIDOBJECT;
    if (c != nullptr) c->AddRef();
    if (ClipperImpl* old = std::exchange(clipper_, c)) old->Release();
    return DD_OK;
}

HRESULT SurfaceImpl::GetDC(HDC* dc) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::GetDC); hr != DD_OK) return hr;
    if (dc == nullptr) return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (Lost()) return DDERR_SURFACELOST;
    if (dcOut_) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    BeforeDirectChange();
    dcOut_ = true;
    *dc = &dc_;
    return DD_OK;
}

HRESULT SurfaceImpl::ReleaseDC(HDC dc) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::ReleaseDC); hr != DD_OK) return hr;
    if (!dcOut_) return ended_ ? DDERR_INVALIDOBJECT : DDERR_NODC;
    if (dc != &dc_) return DDERR_INVALIDPARAMS;
    dcOut_ = false;
    return ended_ ? DDERR_INVALIDOBJECT : DD_OK;
}

HRESULT SurfaceImpl::Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Lock); hr != DD_OK) return hr;
    if (desc == nullptr || !ValidDescSize(desc->dwSize) || event != nullptr || (flags & DDLOCK_EVENT) != 0)
        return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (Lost()) return DDERR_SURFACELOST;
    if (locked_ || dcOut_) return DDERR_SURFACEBUSY;
    RECT whole{0, 0, buffer_.width, buffer_.height};
    if (rect != nullptr && !RectInside(*rect, buffer_.width, buffer_.height)) return DDERR_INVALIDRECT;
    const RECT& r = rect != nullptr ? *rect : whole;
    BeforeDirectChange();

    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_LPSURFACE;
    desc->dwWidth = static_cast<DWORD>(buffer_.width);
    desc->dwHeight = static_cast<DWORD>(buffer_.height);
    desc->lPitch = static_cast<LONG>(buffer_.pitch);
    desc->lpSurface = buffer_.Row(r.top) + r.left;
    desc->ddpfPixelFormat = Rgb565PixelFormat();
    desc->ddsCaps.dwCaps = caps_;
    locked_ = true;
    lockedAt_ = desc->lpSurface;
    return DD_OK;
}

HRESULT SurfaceImpl::Unlock(void* surfaceData) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Unlock); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (!locked_) return DDERR_NOTLOCKED;
    if (surfaceData != nullptr && surfaceData != lockedAt_) return DDERR_INVALIDPARAMS;
    locked_ = false;
    lockedAt_ = nullptr;
    return DD_OK;
}

HRESULT SurfaceImpl::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::SetColorKey); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if ((flags & (DDCKEY_DESTBLT | DDCKEY_DESTOVERLAY | DDCKEY_SRCOVERLAY)) != 0) return DDERR_UNSUPPORTED;
    if ((flags & ~(DDCKEY_SRCBLT | DDCKEY_COLORSPACE)) != 0 || (flags & DDCKEY_SRCBLT) == 0) return DDERR_INVALIDPARAMS;
    if (key == nullptr) {
        key_.reset();
        return DD_OK;
    }
    // A key is one pixel value in the surface's own 16-bit format.
    const auto low = static_cast<Rgb565>(key->dwColorSpaceLowValue & 0xFFFF);
    const auto high =
        (flags & DDCKEY_COLORSPACE) != 0 ? static_cast<Rgb565>(key->dwColorSpaceHighValue & 0xFFFF) : low;
    if (high < low) return DDERR_INVALIDPARAMS;
    key_ = KeyRange{low, high};
    opaqueParts_.clear();
    opaqueParts_.reserve(64);  // the cells of a sprite strip
    return DD_OK;
}

HRESULT SurfaceImpl::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (ended_) return DDERR_INVALIDOBJECT;
    if (flags != DDCKEY_SRCBLT || key == nullptr) return DDERR_INVALIDPARAMS;
    if (!key_) return DDERR_NOCOLORKEY;
    key->dwColorSpaceLowValue = key_->low;
    key->dwColorSpaceHighValue = key_->high;
    return DD_OK;
}

HRESULT SurfaceImpl::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD trans) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::BltFast); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (source == nullptr) return DDERR_INVALIDPARAMS;
    auto* src = static_cast<SurfaceImpl*>(source);
    if (src->ended_) return DDERR_INVALIDOBJECT;
    if ((trans & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT)) != 0) return DDERR_INVALIDPARAMS;
    if ((trans & DDBLTFAST_DESTCOLORKEY) != 0) return DDERR_UNSUPPORTED;
    if (Lost() || src->Lost()) return DDERR_SURFACELOST;
    if (Busy() || src->Busy()) return DDERR_SURFACEBUSY;
    const bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !src->key_) return DDERR_NOCOLORKEY;
    const RECT whole{0, 0, src->buffer_.width, src->buffer_.height};
    if (sourceRect != nullptr && !RectInside(*sourceRect, whole.right, whole.bottom)) return DDERR_INVALIDRECT;
    RECT from = sourceRect != nullptr ? *sourceRect : whole;

    // x and y are DWORDs as on the original; read as signed so that a
    // destination left of or above the target is clipped, not wrapped.
    auto dx = static_cast<int32_t>(x);
    auto dy = static_cast<int32_t>(y);
    if (keyed && src->kind_ == Kind::Offscreen) {
        // Only the part of the cell that is not all key colour can change a
        // pixel: a sprite's transparent margin is neither drawn nor counted
        // as changed.
        const RECT opaque = src->OpaquePart(from);
        if (opaque.IsEmpty()) return DD_OK;
        dx = static_cast<int32_t>(int64_t{dx} + (opaque.left - from.left));
        dy = static_cast<int32_t>(int64_t{dy} + (opaque.top - from.top));
        from = opaque;
    }
    const Span xs = Visible(dx, from.Width(), buffer_.width);
    const Span ys = Visible(dy, from.Height(), buffer_.height);
    if (xs.last <= xs.first || ys.last <= ys.first) return DD_OK;  // nothing inside the target
    const BlitOp op{src,
                    src->stamp_,
                    TRect{xs.first, ys.first, xs.last, ys.last},
                    static_cast<int32_t>(from.left + (int64_t{xs.first} - dx)),
                    static_cast<int32_t>(from.top + (int64_t{ys.first} - dy)),
                    keyed,
                    keyed ? *src->key_ : KeyRange{}};

    // A frame's blits from off-screen surfaces wait for the flip (see display_objects.h).
    // A frame longer than the list has room for (blits without flips) is drawn
    // as it stands and goes on at once: the list never grows during frames.
    if (kind_ == Kind::BackBuffer && !immediate_ && src->kind_ == Kind::Offscreen) {
        if (pending_.size() < pending_.capacity()) {
            pending_.push_back(op);
            return DD_OK;
        }
        DrawPendingNow();
    }
    BeforeDirectChange();
    Draw(op, op.dest);
    return DD_OK;
}

void SurfaceImpl::Draw(const BlitOp& op, const TRect& clip) {
    const TRect to = op.dest.Intersect(clip);
    if (to.IsEmpty()) return;
    const SurfaceImpl* src = op.source;
    const int32_t sx = op.sourceX + (to.left - op.dest.left);
    const int32_t syFirst = op.sourceY + (to.top - op.dest.top);
    const int32_t count = to.Width();
    const int32_t rows = to.Height();

    // Within one surface the rows and pixels are walked so that no source
    // pixel is overwritten before it is read.
    const bool same = src == this;
    const bool upward = same && to.top > syFirst;
    const bool backward = same && to.left > sx;
    if (op.keyed && !same) {
        // The common case, sprites and tiles from a strip: the whole rectangle in one call.
        KeyedCopyRect565(src->buffer_.Row(syFirst) + sx, src->buffer_.pitch, buffer_.Row(to.top) + to.left,
                         buffer_.pitch, count, rows, op.key);
        return;
    }
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t k = upward ? rows - 1 - i : i;
        const Rgb565* in = src->buffer_.Row(syFirst + k) + sx;
        Rgb565* out = buffer_.Row(to.top + k) + to.left;
        if (!op.keyed) {
            CopyRow565(in, out, count);
        } else if (backward) {
            KeyedCopyRow565Backward(in, out, count, op.key);
        } else {
            KeyedCopyRow565(in, out, count, op.key);
        }
    }
}

RECT SurfaceImpl::OpaquePart(const RECT& cell) {
    if (lastOpaque_ < opaqueParts_.size()) {
        const OpaquePartEntry& e = opaqueParts_[lastOpaque_];
        if (e.cell == cell && e.stamp == stamp_) return e.part;
    }
    for (size_t i = 0; i < opaqueParts_.size(); ++i) {
        if (opaqueParts_[i].cell != cell) continue;
        if (opaqueParts_[i].stamp != stamp_) {
            opaqueParts_[i].part = FindOpaquePart(cell);
            opaqueParts_[i].stamp = stamp_;
        }
        lastOpaque_ = i;
        return opaqueParts_[i].part;
    }
    const RECT part = FindOpaquePart(cell);
    if (opaqueParts_.size() < kMaxOpaqueParts) {
        opaqueParts_.push_back(OpaquePartEntry{cell, stamp_, part});
        lastOpaque_ = opaqueParts_.size() - 1;
    }
    return part;
}

RECT SurfaceImpl::FindOpaquePart(const RECT& cell) const {
    int32_t left = cell.right, right = cell.left, top = cell.bottom, bottom = cell.top;
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
        const Rgb565* row = buffer_.Row(y);
        for (int32_t x = cell.left; x < cell.right; ++x) {
            if (key_->Contains(row[x])) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    return left < right ? RECT{left, top, right, bottom} : RECT{};
}

void SurfaceImpl::BeforeDirectChange() {
    switch (kind_) {
        case Kind::Offscreen:
            if (device_ != nullptr) device_->BeforeSourceChange();
            stamp_ = NextContentStamp();
            break;
        case Kind::BackBuffer:
            DrawPendingNow();
            immediate_ = true;
            drawnKnown_ = false;
            break;
        case Kind::Primary:
            drawnKnown_ = false;  // what the presenter shows is kept apart, in shown_
            break;
    }
}

void SurfaceImpl::DrawPending() {
    damage_.Clear();
    if (drawnKnown_) {
        AddDifference(pending_, drawn_, damage_);
    } else {
        damage_.AddWhole();
    }
    const std::span<const TRect> rects = damage_.Rects();
    if (pending_.size() >= kBandedBlits) {
        DrawInBands(rects);
    } else {
        for (const TRect& r : rects)
            for (const BlitOp& op : pending_) Draw(op, r);
    }
    std::swap(drawn_, pending_);
    pending_.clear();
    // The list tells the content only when an opaque blit covers the whole
    // buffer (as each frame's background does): else what lay beneath shows.
    drawnKnown_ = std::any_of(drawn_.begin(), drawn_.end(), [&](const BlitOp& op) {
        return !op.keyed && op.dest == TRect{0, 0, buffer_.width, buffer_.height};
    });
}

// Many blits (a transition's tile grid over the picture) are sorted into
// bands of rows first, so that a changed rectangle looks only at the blits of
// the bands it lies in; and a large area is drawn band by band, each band's
// blits in their order, so that the band stays in the cache from the
// background copy to the last sprite instead of the whole frame going to
// memory and back once per layer.
void SurfaceImpl::DrawInBands(std::span<const TRect> rects) {
    const int32_t height = buffer_.height;
    const int32_t bands = (height + kBandRows - 1) / kBandRows;
    bandStart_.assign(static_cast<size_t>(bands) + 1, 0);
    for (const BlitOp& op : pending_)
        for (int32_t b = op.dest.top / kBandRows; b <= (op.dest.bottom - 1) / kBandRows; ++b) ++bandStart_[b + 1];
    for (int32_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
    if (bandOps_.capacity() < bandStart_[bands]) bandOps_.reserve(2 * static_cast<size_t>(bandStart_[bands]));
    bandOps_.resize(bandStart_[bands]);
    bandCursor_.assign(bandStart_.begin(), bandStart_.end());
    for (uint32_t i = 0; i < pending_.size(); ++i) {
        const TRect& d = pending_[i].dest;
        for (int32_t b = d.top / kBandRows; b <= (d.bottom - 1) / kBandRows; ++b) bandOps_[bandCursor_[b]++] = i;
    }
    for (const TRect& r : rects) {
        for (int32_t b = r.top / kBandRows; b <= (r.bottom - 1) / kBandRows; ++b) {
            const TRect part = r.Intersect(TRect{0, b * kBandRows, buffer_.width, std::min((b + 1) * kBandRows, height)});
            for (uint32_t k = bandStart_[b]; k < bandStart_[b + 1]; ++k) Draw(pending_[bandOps_[k]], part);
        }
    }
}

void SurfaceImpl::DrawPendingNow() {
    if (immediate_ || pending_.empty()) return;
    DrawPending();
    immediate_ = true;
    drawnKnown_ = false;
}

void SurfaceImpl::ForgetContent() {
    for (SurfaceImpl* s : {this, back_}) {
        if (s == nullptr) continue;
        s->pending_.clear();
        s->immediate_ = false;
        s->drawnKnown_ = false;
        s->damage_.Reset(s->buffer_.width, s->buffer_.height);
        s->ReserveLists();
    }
    shownKnown_ = false;
}

HRESULT SurfaceImpl::Flip(IDirectDrawSurface* overrideSurface, DWORD flags) {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Flip); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (kind_ != Kind::Primary || back_ == nullptr) return DDERR_NOTFLIPPABLE;
    if ((overrideSurface != nullptr && overrideSurface != back_) || (flags & ~DDFLIP_WAIT) != 0)
        return DDERR_INVALIDPARAMS;
    if (device_ == nullptr || !device_->Exclusive() || device_->Window() == nullptr) {
        lost_ = true;
        return DDERR_SURFACELOST;
    }
    DisplayWindow& window = *device_->Window();
    // A window that changed size without saying so loses the chain as well.
    if (window.ClientSize() != TSize{buffer_.width, buffer_.height}) lost_ = true;
    if (lost_) return DDERR_SURFACELOST;
    if (Busy() || back_->Busy()) return DDERR_SURFACEBUSY;

    SurfaceImpl& back = *back_;
    if (back.immediate_) {
        back.immediate_ = false;
        back.pending_.clear();
        back.drawnKnown_ = false;
    } else {
        back.DrawPending();
    }
    Presenter& presenter = window.GetPresenter();
    damage_.Clear();
    if (back.drawnKnown_ && shownKnown_ && shownBy_ == &presenter) {
        AddDifference(back.drawn_, shown_, damage_);
    } else {
        damage_.AddWhole();
    }
    std::swap(buffer_, back.buffer_);
    std::swap(drawn_, back.drawn_);
    std::swap(drawnKnown_, back.drawnKnown_);
    if (drawnKnown_) shown_ = drawn_;
    shownKnown_ = drawnKnown_;
    shownBy_ = &presenter;
    presenter.PresentChanged(buffer_.memory.get(), buffer_.width, buffer_.height, static_cast<int32_t>(buffer_.pitch),
                             damage_.Rects());
    return DD_OK;
}

HRESULT SurfaceImpl::ReallocateChain() {
    DisplayWindow* window = device_ != nullptr ? device_->Window() : nullptr;
    if (window == nullptr) return DDERR_NOHWND;
    if (!window->IsMapped()) return DDERR_NOEXCLUSIVEMODE;
    const TSize size = window->ClientSize();
    if (size.width <= 0 || size.height <= 0 || size.width > 32767 || size.height > 32767) return DDERR_INVALIDMODE;
    if (Busy() || (back_ != nullptr && back_->Busy())) return DDERR_SURFACEBUSY;
    if (size != TSize{buffer_.width, buffer_.height}) {
        try {
            PixelBuffer front = PixelBuffer::Allocate(size.width, size.height);
            PixelBuffer back = back_ != nullptr ? PixelBuffer::Allocate(size.width, size.height) : PixelBuffer{};
            buffer_ = std::move(front);
            if (back_ != nullptr) back_->buffer_ = std::move(back);
        } catch (const std::bad_alloc&) {
            return DDERR_OUTOFMEMORY;
        }
    }
    try {
        ForgetContent();
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
    lost_ = false;
    return DD_OK;
}

HRESULT SurfaceImpl::Restore() {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::Restore); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    if (kind_ == Kind::Offscreen) return DD_OK;
    SurfaceImpl* front = Front();
    if (front == nullptr) return DDERR_SURFACELOST;
    if (!front->lost_) return DD_OK;
    return front->ReallocateChain();
}

HRESULT SurfaceImpl::IsLost() {
    if (const HRESULT hr = DisplayFaults::Enter(DisplayOp::IsLost); hr != DD_OK) return hr;
    if (ended_) return DDERR_INVALIDOBJECT;
    return Lost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT SurfaceImpl::GetSurfaceDesc(DDSURFACEDESC* desc) {
    if (desc == nullptr || !ValidDescSize(desc->dwSize)) return DDERR_INVALIDPARAMS;
    if (ended_) return DDERR_INVALIDOBJECT;
    const DWORD size = desc->dwSize;
    *desc = DDSURFACEDESC{};
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(buffer_.width);
    desc->dwHeight = static_cast<DWORD>(buffer_.height);
    desc->lPitch = static_cast<LONG>(buffer_.pitch);
    desc->ddpfPixelFormat = Rgb565PixelFormat();
    desc->ddsCaps.dwCaps = caps_;
    if (key_) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = DDCOLORKEY{key_->low, key_->high};
    }
    if (back_ != nullptr) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    return DD_OK;
}

}  // namespace orrin::display_detail
