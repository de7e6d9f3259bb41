/*
 * Compares two blit lists by position to mark damage, draws one blit within a clip, and issues the
 * stamps by which the comparison notices changed source content.
 */
#include "platform/display/blit_list.h"

#include <algorithm>

#include "platform/display/damage_region.h"

namespace orrin::display_detail {

void AddDifference(const BlitList& now, const BlitList& before, DamageRegion& region) {
    const size_t common = std::min(now.size(), before.size());
    for (size_t i = 0; i < common; ++i) {
        if (now[i] == before[i]) continue;
        // The old destination counts too: whatever the earlier blit left there has to be drawn
        // over.
        region.Add(now[i].dest);
        region.Add(before[i].dest);
    }
    for (size_t i = common; i < now.size(); ++i) region.Add(now[i].dest);
    for (size_t i = common; i < before.size(); ++i) region.Add(before[i].dest);
}

void DrawBlit(const BlitOp& op, const PixelBuffer& target, const TRect& clip) {
    const TRect to = op.dest.Intersect(clip);
    if (to.IsEmpty()) return;
    const PixelBuffer& from = *op.source;
    // The source moves along with a clipped edge: dest.left 10, to.left 14 and sourceX 3 start
    // reading at column 7.
    const int32_t sx = op.sourceX + (to.left - op.dest.left);
    const int32_t syFirst = op.sourceY + (to.top - op.dest.top);
    const int32_t count = to.Width();
    const int32_t rows = to.Height();

    // Within one surface the rows and pixels are walked so that no source
    // pixel is overwritten before it is read.
    const bool same = &from == &target;
    // Moving rows 0-3 onto 2-5 has to begin with row 3, or row 2 would be overwritten before it is
    // read.
    const bool upward = same && to.top > syFirst;
    const bool backward = same && to.left > sx;
    if (op.keyed && !same) {
        // The common case, sprites and tiles from a strip: the whole rectangle in one call.
        KeyedCopyRect565(from.Row(syFirst) + sx, from.pitch, target.Row(to.top) + to.left, target.pitch, count, rows,
                         op.key);
        return;
    }
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t k = upward ? rows - 1 - i : i;
        const Rgb565* in = from.Row(syFirst + k) + sx;
        Rgb565* out = target.Row(to.top + k) + to.left;
        if (!op.keyed) {
            CopyRow565(in, out, count);
        } else if (backward) {
            KeyedCopyRow565Backward(in, out, count, op.key);
        } else {
            KeyedCopyRow565(in, out, count, op.key);
        }
    }
}

uint64_t NextContentStamp() {
    static uint64_t last = 0;
    // Stamps start at 1, so a BlitOp's default of 0 matches none of them.
    return ++last;
}

}  // namespace orrin::display_detail
