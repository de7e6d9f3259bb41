/*
 * Turns each drawing call into a pixel operation between the bitmap's view and the target's view.
 * The target is asked for afresh each time, so a context may change its memory between calls;
 * clipping and conversion are left to the pixel functions.
 */
#include "platform/graphics/canvas.h"

#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixel_views.h"
#include "platform/graphics/small_font.h"

namespace orrin {

void TCanvas::SetCopyMode(uint32_t mode) {
    // Thrown before the assignment, so a refused mode leaves the current one in place.
    if (mode != cmSrcCopy) throw Exception("Copy mode not supported");
    copyMode_ = mode;
}

PixelView TCanvas::RequireTarget() const {
    if (handle_ == nullptr) throw Exception("Canvas does not allow drawing");
    return handle_->Target();
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap& graphic) {
    CopyPixels(graphic.View(), RequireTarget(), TPoint{x, y});
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& graphic) {
    StretchPixels(graphic.View(), RequireTarget(), rect);
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text, int32_t scale) {
    DrawSmallText(RequireTarget(), TPoint{x, y}, text, scale);
}

}  // namespace orrin
