#pragma once
// StaleRects: for each of a few buffers that take turns holding the frames
// shown, where it is behind the newest frame. A buffer about to take a frame
// is brought up to date only there, and not rewritten whole.
//
//   StaleRects stale(3);
//   stale.Reset(bounds);                      // every buffer behind everywhere
//   stale.FrameChanged(changed);              // each new frame's changed rectangles
//   stale.CatchUp(b, rewrite);                // where buffer b must be rewritten now
//
// No call allocates once the lists have their room (a frame of the same size
// as the one before).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/geometry.h"

namespace orrin {

class StaleRects {
public:
    explicit StaleRects(int buffers);

    // A frame of these bounds from now on: every buffer is behind all over.
    void Reset(const TRect& bounds);
    // A new frame differs from the one before it inside `changed`: every
    // buffer is now behind there too.
    void FrameChanged(std::span<const TRect> changed);
    // Buffer `buffer` is about to be made equal to the newest frame: `rewrite`
    // gets the rectangles to copy into it (covering everywhere it is behind,
    // within the bounds), and from then on it is behind nowhere.
    void CatchUp(int buffer, std::vector<TRect>& rewrite);

    bool IsBehind(int buffer) const { return !lists_[static_cast<size_t>(buffer)].empty(); }

private:
    TRect bounds_{};
    std::vector<std::vector<TRect>> lists_;
    std::vector<TRect> merged_;   // a frame's changed rectangles, merged once for every list
    std::vector<TRect> scratch_;
};

}  // namespace orrin
