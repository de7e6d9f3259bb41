#pragma once
// TBitmap: a memory bitmap of 24-bit (pf24bit, Rgb888) or 16-bit
// (pfDevice / pf16bit, RGB565 as the display holds it) pixels, with a canvas
// drawing onto it.
//
//   auto bmp = std::make_unique<TBitmap>();   // empty, pfDevice
//   bmp->Assign(decodedImage);                 // becomes pf24bit, image's size
//   bmp->SetPixelFormat(TPixelFormat::pfDevice); bmp->SetSize(w, h);
//   bmp->Canvas().StretchDraw(TRect{0, 0, w, h}, *other);
//
// A bitmap is neither copied nor moved (its canvas points at it); Assign
// copies pictures between bitmaps.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/pixels.h"
#include "platform/core/rgb_image.h"
#include "platform/graphics/drawing_context.h"
#include "platform/memory/large_block.h"

namespace orrin {

class TCanvas;

// pfDevice is the display's format, which on this platform is always 16 bits.
enum class TPixelFormat { pfDevice, pf16bit, pf24bit };

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    TPixelFormat PixelFormat() const { return format_; }
    // Converts the pixels held to the new format (24 to 16 bits truncates).
    void SetPixelFormat(TPixelFormat format);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Keeps the overlapping top-left part; new pixels are black. Negative
    // sizes count as 0.
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width) { SetSize(width, height_); }
    void SetHeight(int32_t height) { SetSize(width_, height); }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Takes a decoded picture: pf24bit at the picture's size.
    void Assign(const RgbImage& image);
    // Takes another bitmap's format, size and pixels.
    void Assign(const TBitmap& other);

    TCanvas& Canvas();

    // Row y: Rgb888* for pf24bit, Rgb565* otherwise.
    void* ScanLine(int32_t y);
    const void* ScanLine(int32_t y) const;
    // The pixel at (x, y) as 24-bit colour (16-bit pixels expanded) and as
    // the display's 16-bit value (24-bit pixels truncated).
    Rgb888 PixelColor(int32_t x, int32_t y) const;
    Rgb565 Pixel565(int32_t x, int32_t y) const;

    PixelView View();
    ConstPixelView View() const;

private:
    class Context final : public DrawingContext {
    public:
        explicit Context(TBitmap& owner) : owner_(owner) {}
        PixelView Target() override { return owner_.View(); }

    private:
        TBitmap& owner_;
    };

    PixelLayout Layout() const;
    static ptrdiff_t PitchFor(int32_t width, PixelLayout layout);

    TPixelFormat format_ = TPixelFormat::pfDevice;
    int32_t width_ = 0;
    int32_t height_ = 0;
    ptrdiff_t pitch_ = 0;
    LargeBlock pixels_;  // screen-sized pictures are mapped on their own (see LargeBlock)
    Context context_{*this};
    std::unique_ptr<TCanvas> canvas_;
};

}  // namespace orrin
