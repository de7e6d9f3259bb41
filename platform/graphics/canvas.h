#pragma once
// TCanvas: drawing onto a drawing context (HDC) — a display surface's DC, a
// TBitmap's own context, or any other DrawingContext.
//
//   TCanvas canvas(dc);                        // or canvas.SetHandle(dc)
//   canvas.Draw(0, 0, bitmap);                 // at its own size
//   canvas.StretchDraw(TRect{0, 0, w, h}, bitmap);
//   canvas.TextOut(4, 4, "15.0 fps", 2);      // the built-in small font (small_font.h)
//
// Drawing converts to the target's format: to a 16-bit target by truncating
// each channel (ToRgb565). StretchDraw is the colour-on-colour mode: nearest
// neighbour, whole rows and columns dropped or repeated, no smoothing. The
// only copy mode is cmSrcCopy. Drawing without a handle raises
// orrin::Exception; drawing through a context whose target has gone does
// nothing.

#include <cstdint>
#include <string_view>

#include "platform/core/geometry.h"
#include "platform/graphics/drawing_context.h"

namespace orrin {

class TBitmap;

inline constexpr uint32_t cmSrcCopy = 0x00CC0020;

class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(HDC dc) : handle_(dc) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return handle_; }
    void SetHandle(HDC dc) { handle_ = dc; }

    uint32_t CopyMode() const { return copyMode_; }
    // Raises orrin::Exception for any mode but cmSrcCopy.
    void SetCopyMode(uint32_t mode);

    void Draw(int32_t x, int32_t y, const TBitmap& graphic);
    void StretchDraw(const TRect& rect, const TBitmap& graphic);
    // White on a black box of SmallTextExtent(text, scale), opaque.
    void TextOut(int32_t x, int32_t y, std::string_view text, int32_t scale = 1);

private:
    PixelView RequireTarget() const;

    HDC handle_ = nullptr;
    uint32_t copyMode_ = cmSrcCopy;
};

}  // namespace orrin
