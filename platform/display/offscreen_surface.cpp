/*
 * Owns the pixels that blits read and remembers, for a source cell, the smallest rectangle holding
 * all its pixels outside the colour key. A remembered part carries the content stamp it was found
 * under, so a pixel change makes it stale without touching the list, while a key change empties
 * the list. The device is warned before the pixels change or are released.
 */
#include "platform/display/offscreen_surface.h"

#include <algorithm>


namespace orrin::display_detail {

OffscreenSurface::OffscreenSurface(SurfaceOwner* device, DWORD caps, TSize size)
    : SurfaceImpl(device, caps), buffer_(PixelBuffer::Allocate(size)) {}

void OffscreenSurface::BeforeDirectChange() {
    if (Device() != nullptr) Device()->BeforeSourceChange();
    NewStamp();
}

void OffscreenSurface::EndRole() {
    // A pending blit may read this surface: it is drawn while the memory is still here.
    if (Device() != nullptr) Device()->BeforeSourceChange();
    buffer_ = PixelBuffer{};
}

void OffscreenSurface::KeyChanged() {
    opaqueParts_.clear();
    opaqueParts_.reserve(64);  // the cells of a sprite strip
}

RECT OffscreenSurface::OpaquePart(const RECT& cell) {
    // A repeat of the previous cell skips the search. The bounds check is needed because
    // KeyChanged empties the list but leaves lastOpaque_ as it was.
    if (lastOpaque_ < opaqueParts_.size()) {
        const OpaquePartEntry& e = opaqueParts_[lastOpaque_];
        if (e.cell == cell && e.stamp == Stamp()) return e.part;
    }
    for (size_t i = 0; i < opaqueParts_.size(); ++i) {
        if (opaqueParts_[i].cell != cell) continue;
        // A stale entry is refreshed in place, so a cell never has two.
        if (opaqueParts_[i].stamp != Stamp()) {
            opaqueParts_[i].part = FindOpaquePart(cell);
            opaqueParts_[i].stamp = Stamp();
        }
        lastOpaque_ = i;
        return opaqueParts_[i].part;
    }
    const RECT part = FindOpaquePart(cell);
    // With 256 cells held, a further one is still answered, but scanned anew on each request.
    if (opaqueParts_.size() < kMaxOpaqueParts) {
        opaqueParts_.push_back(OpaquePartEntry{cell, Stamp(), part});
        lastOpaque_ = opaqueParts_.size() - 1;
    }
    return part;
}

// The cell must lie inside the buffer and a colour key must be set; neither is checked here.
RECT OffscreenSurface::FindOpaquePart(const RECT& cell) const {
    // The bounds start inside out, so the first opaque pixel sets all four. A single one at (3, 5)
    // gives {3, 5, 4, 6}, right and bottom being exclusive.
    int32_t left = cell.right, right = cell.left, top = cell.bottom, bottom = cell.top;
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
        const Rgb565* row = buffer_.Row(y);
        for (int32_t x = cell.left; x < cell.right; ++x) {
            if (Key()->Contains(row[x])) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    return left < right ? RECT{left, top, right, bottom} : RECT{};
}

}  // namespace orrin::display_detail
