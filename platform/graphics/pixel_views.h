#pragma once
// Whole-picture drawing between pixel views, with clipping and conversion
// between the two layouts (24-bit to 16-bit truncates, 16-bit to 24-bit
// expands). What TCanvas::Draw and TCanvas::StretchDraw do.

#include "platform/core/geometry.h"
#include "platform/graphics/drawing_context.h"

namespace orrin {

// Copies src to dst with its top-left at `at`, at its own size; the part that
// falls outside dst is dropped.
void CopyPixels(const ConstPixelView& src, const PixelView& dst, TPoint at);

// Stretches the whole of src into the rectangle `into` of dst, nearest
// neighbour: destination pixel d of a span samples source pixel
// floor(d * srcSize / dstSize), so whole rows and columns are dropped or
// repeated and nothing is blended. The part of `into` outside dst is dropped
// (the sampling stays that of the whole rectangle). An empty or inverted
// rectangle draws nothing.
void StretchPixels(const ConstPixelView& src, const PixelView& dst, const TRect& into);

}  // namespace orrin
