#pragma once
// DamageRegion: the part of a surface that changed, kept on a grid of 8 x 8
// pixel cells and handed out as rectangles that do not overlap.
//
//   DamageRegion region;
//   region.Reset(width, height);          // sizes the grid (allocates)
//   region.Add(rect);                     // clipped to the surface
//   for (const TRect& r : region.Rects()) ...
//
// Rectangles follow the cells, so a rectangle grows by at most 7 pixels a
// side. Once more than a large share of the cells has changed, the region
// is the whole surface as one rectangle: drawing and sending it in one piece
// costs less than in hundreds. Nothing allocates after Reset except the
// rectangle list the first times it holds more than ever before.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/geometry.h"

namespace orrin::display_detail {

class DamageRegion {
public:
    static constexpr int32_t kCell = 8;

    void Reset(int32_t width, int32_t height);
    void Clear();
    void Add(const TRect& rect);
    void AddWhole() { whole_ = true; }
    bool Empty() const { return !whole_ && !any_; }

    // The region as rectangles: none when nothing changed, one covering the
    // surface when the whole of it did.
    std::span<const TRect> Rects();

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t columns_ = 0;   // cells across
    int32_t rows_ = 0;      // cells down
    int32_t words_ = 0;     // 64-bit words a row of cells
    std::vector<uint64_t> cells_;
    int32_t firstRow_ = 0;  // rows of cells that may hold marks: [firstRow_, lastRow_)
    int32_t lastRow_ = 0;
    bool any_ = false;
    bool whole_ = false;
    std::vector<TRect> rects_;
};

}  // namespace orrin::display_detail
