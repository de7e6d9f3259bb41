#include "platform/display/stale_rects.h"

#include "platform/display/rect_merge.h"

namespace orrin {
namespace {

// A list longer than this is merged into a few rectangles as it grows, so
// that a buffer left out for many frames costs no more than a rewrite.
constexpr size_t kListRoom = 64;

}  // namespace

StaleRects::StaleRects(int buffers) : lists_(static_cast<size_t>(buffers)) {
    for (auto& list : lists_) list.reserve(kListRoom + 512);
    scratch_.reserve(kListRoom + 512);
    merged_.reserve(512);
}

void StaleRects::Reset(const TRect& bounds) {
    bounds_ = bounds;
    for (auto& list : lists_) list.assign(1, bounds);
}

void StaleRects::FrameChanged(std::span<const TRect> changed) {
    MergeRects(changed, bounds_, merged_);
    for (auto& list : lists_) {
        list.insert(list.end(), merged_.begin(), merged_.end());
        if (list.size() > kListRoom) {
            MergeRects(list, bounds_, scratch_);
            list.swap(scratch_);
        }
    }
}

void StaleRects::CatchUp(int buffer, std::vector<TRect>& rewrite) {
    auto& list = lists_[static_cast<size_t>(buffer)];
    MergeRects(list, bounds_, rewrite);
    list.clear();
}

}  // namespace orrin
