#pragma once
// Drawing contexts: what a TCanvas draws through. A context hands out a view
// of the pixels that drawing lands in — a TBitmap's memory or a display
// surface's memory while its DC is out. A context whose target has gone (a
// released DC, an ended surface) hands out an empty view and drawing through
// it does nothing.
//
//   PixelLayout      Rgb888 (3 bytes a pixel) or Rgb565 (2 bytes, little-endian)
//   PixelView        writable pixels: data, width, height, pitch in bytes
//   ConstPixelView   the same, read-only (a drawing source)
//   DrawingContext   abstract; Target() gives the current PixelView
//   HDC              DrawingContext*, as the drawing calls take it

#include <cstddef>
#include <cstdint>

#include "platform/core/pixels.h"

namespace orrin {

enum class PixelLayout { Rgb888, Rgb565 };

constexpr int32_t BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::Rgb888 ? 3 : 2; }

struct PixelView {
    std::byte* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t pitch = 0;  // bytes from one row to the next
    PixelLayout layout = PixelLayout::Rgb565;

    bool Empty() const { return data == nullptr || width <= 0 || height <= 0; }
    template <class P>
    P* Row(int32_t y) const {
        return reinterpret_cast<P*>(data + y * pitch);
    }
};

struct ConstPixelView {
    const std::byte* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t pitch = 0;
    PixelLayout layout = PixelLayout::Rgb565;

    ConstPixelView() = default;
    ConstPixelView(const std::byte* d, int32_t w, int32_t h, ptrdiff_t p, PixelLayout l)
        : data(d), width(w), height(h), pitch(p), layout(l) {}
    ConstPixelView(const PixelView& v)  // NOLINT: a writable view reads as well
        : data(v.data), width(v.width), height(v.height), pitch(v.pitch), layout(v.layout) {}

    bool Empty() const { return data == nullptr || width <= 0 || height <= 0; }
    template <class P>
    const P* Row(int32_t y) const {
        return reinterpret_cast<const P*>(data + y * pitch);
    }
};

class DrawingContext {
public:
    virtual PixelView Target() = 0;

protected:
    DrawingContext() = default;
    ~DrawingContext() = default;
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;
};

using HDC = DrawingContext*;

}  // namespace orrin
