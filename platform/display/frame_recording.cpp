#include "platform/display/frame_recording.h"

#include <algorithm>
#include <utility>

namespace orrin::display_detail {
namespace {

// From this many blits a frame they are sorted into bands of rows.
constexpr size_t kBandedBlits = 256;
constexpr int32_t kBandRows = 32;

// Room from the start for a frame that covers the buffer with blits of this
// side (a pattern of tiles over a picture), and as many more as a few
// layers of sprites take, so that frames do not grow the lists.
constexpr int32_t kDenseBlitSide = 32;
constexpr size_t kSpareBlits = 512;

}  // namespace

size_t BlitRoom(TSize size) {
    return static_cast<size_t>(size.width / kDenseBlitSide + 1) * static_cast<size_t>(size.height / kDenseBlitSide + 1) +
           kSpareBlits;
}

void FrameRecording::Reset(TSize size) {
    recorded_.clear();
    drawingAtOnce_ = false;
    content_.known = false;
    redraw_.Reset(size.width, size.height);
    const size_t room = BlitRoom(size);
    recorded_.reserve(room);
    content_.blits.reserve(room);
    // A sprite may lie across two bands, the background across all.
    const size_t bands = static_cast<size_t>(size.height / kBandRows + 2);
    bandStart_.reserve(bands);
    bandCursor_.reserve(bands);
    bandOps_.reserve(2 * room + bands);
}

bool FrameRecording::Record(const BlitOp& op) {
    if (drawingAtOnce_ || recorded_.size() >= recorded_.capacity()) return false;
    recorded_.push_back(op);
    return true;
}

void FrameRecording::DrawNow(const PixelBuffer& buffer) {
    if (drawingAtOnce_ || recorded_.empty()) return;
    DrawRecorded(buffer);
    drawingAtOnce_ = true;
    content_.known = false;
}

void FrameRecording::BeforeDirectChange(const PixelBuffer& buffer) {
    DrawNow(buffer);
    drawingAtOnce_ = true;
    content_.known = false;
}

void FrameRecording::Finish(const PixelBuffer& buffer) {
    if (drawingAtOnce_) {
        // Drawn already; what the buffer holds is not told by any list.
        drawingAtOnce_ = false;
        recorded_.clear();
        content_.known = false;
    } else {
        DrawRecorded(buffer);
    }
}

void FrameRecording::DrawRecorded(const PixelBuffer& buffer) {
    redraw_.Clear();
    if (content_.known) {
        AddDifference(recorded_, content_.blits, redraw_);
    } else {
        redraw_.AddWhole();
    }
    const std::span<const TRect> rects = redraw_.Rects();
    if (recorded_.size() >= kBandedBlits) {
        DrawInBands(buffer, rects);
    } else {
        for (const TRect& r : rects)
            for (const BlitOp& op : recorded_) DrawBlit(op, buffer, r);
    }
    std::swap(content_.blits, recorded_);
    recorded_.clear();
    // The list tells the content only when an opaque blit covers the whole
    // buffer (as each frame's background does): else what lay beneath shows.
    content_.known = std::any_of(content_.blits.begin(), content_.blits.end(),
                                 [&](const BlitOp& op) { return !op.keyed && op.dest == buffer.Whole(); });
}

// Many blits (a pattern of tiles over a picture) are sorted into bands of
// rows first, so that a changed rectangle looks only at the blits of the
// bands it lies in; and a large area is drawn band by band, each band's
// blits in their order, so that the band stays in the cache from the
// background copy to the last sprite instead of the whole frame going to
// memory and back once per layer.
void FrameRecording::DrawInBands(const PixelBuffer& buffer, std::span<const TRect> rects) {
    const int32_t height = buffer.height;
    const int32_t bands = (height + kBandRows - 1) / kBandRows;
    bandStart_.assign(static_cast<size_t>(bands) + 1, 0);
    for (const BlitOp& op : recorded_)
        for (int32_t b = op.dest.top / kBandRows; b <= (op.dest.bottom - 1) / kBandRows; ++b) ++bandStart_[b + 1];
    for (int32_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
    if (bandOps_.capacity() < bandStart_[bands]) bandOps_.reserve(2 * static_cast<size_t>(bandStart_[bands]));
    bandOps_.resize(bandStart_[bands]);
    bandCursor_.assign(bandStart_.begin(), bandStart_.end());
    for (uint32_t i = 0; i < recorded_.size(); ++i) {
        const TRect& d = recorded_[i].dest;
        for (int32_t b = d.top / kBandRows; b <= (d.bottom - 1) / kBandRows; ++b) bandOps_[bandCursor_[b]++] = i;
    }
    for (const TRect& r : rects) {
        for (int32_t b = r.top / kBandRows; b <= (r.bottom - 1) / kBandRows; ++b) {
            const TRect part = r.Intersect(TRect{0, b * kBandRows, buffer.width, std::min((b + 1) * kBandRows, height)});
            for (uint32_t k = bandStart_[b]; k < bandStart_[b + 1]; ++k) DrawBlit(recorded_[bandOps_[k]], buffer, part);
        }
    }
}

}  // namespace orrin::display_detail
