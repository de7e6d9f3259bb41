#pragma once
// Internal: an off-screen surface, the source of a frame's blits. Every
// change of its content warns the device first (a recorded blit may still
// read the old content) and takes a new stamp, so the back buffer may read
// it late, and the opaque parts of its cells can be remembered.

#include <vector>

#include "platform/display/surface.h"

namespace orrin::display_detail {

class OffscreenSurface final : public SurfaceImpl {
public:
    // May throw std::bad_alloc.
    OffscreenSurface(SurfaceOwner* device, DWORD caps, TSize size);

    const PixelBuffer& Pixels() const override { return buffer_; }

private:
    void BeforeDirectChange() override;
    bool ReadLater() const override { return true; }
    RECT OpaquePart(const RECT& cell) override;
    void KeyChanged() override;
    void EndRole() override;
    RECT FindOpaquePart(const RECT& cell) const;

    PixelBuffer buffer_;
    // The opaque parts of the cells blits were keyed from, for the current key.
    struct OpaquePartEntry {
        RECT cell;
        uint64_t stamp = 0;
        RECT part;
    };
    static constexpr size_t kMaxOpaqueParts = 256;
    std::vector<OpaquePartEntry> opaqueParts_;
    size_t lastOpaque_ = 0;
};

}  // namespace orrin::display_detail
