#include "platform/display/rect_merge.h"

#include <algorithm>

namespace orrin {
namespace {

int64_t Area(const TRect& r) { return int64_t{r.Width()} * r.Height(); }

TRect Union(const TRect& a, const TRect& b) {
    return TRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

}  // namespace

void MergeRects(std::span<const TRect> rects, const TRect& bounds, std::vector<TRect>& merged) {
    merged.clear();
    for (const TRect& in : rects) {
        TRect r = in.Intersect(bounds);
        if (r.IsEmpty()) continue;
        // A merged rectangle may now reach one that it did not reach before:
        // go on until r has taken in every neighbour worth taking.
        bool joined = true;
        while (joined) {
            joined = false;
            for (size_t i = merged.size(); i-- > 0;) {
                const TRect u = Union(merged[i], r);
                if (Area(u) <= Area(merged[i]) + Area(r) + kMergeRequestCost) {
                    r = u;
                    merged[i] = merged.back();
                    merged.pop_back();
                    joined = true;
                    break;
                }
            }
        }
        merged.push_back(r);
    }
}

}  // namespace orrin
