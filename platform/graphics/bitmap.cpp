/*
 * Keeps a bitmap's pixels in one block whose meaning depends on format, size and pitch together,
 * so a change of size or layout builds a new block, copies or converts the old pixels into it
 * through views, and only then replaces the members. Drawing arrives through a canvas made on
 * demand, whose context asks for the current view at each call. Pointers and views taken earlier
 * do not survive a replaced block.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_views.h"

namespace orrin {

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

PixelLayout TBitmap::Layout() const {
    return format_ == TPixelFormat::pf24bit ? PixelLayout::Rgb888 : PixelLayout::Rgb565;
}

// Rows padded to 4 bytes, as device-independent bitmaps keep them.
ptrdiff_t TBitmap::PitchFor(int32_t width, PixelLayout layout) {
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: five 24-bit pixels take
    // 15 bytes and get a pitch of 16, three 16-bit pixels take 6 and get 8.
    return (static_cast<ptrdiff_t>(width) * BytesPerPixel(layout) + 3) & ~ptrdiff_t{3};
}

PixelView TBitmap::View() {
    return PixelView{pixels_.Data(), width_, height_, pitch_, Layout()};
}

ConstPixelView TBitmap::View() const {
    return ConstPixelView{pixels_.Data(), width_, height_, pitch_, Layout()};
}

namespace {

size_t PixelBytes(ptrdiff_t pitch, int32_t height) {
    // Dividing the maximum by the height tests for overflow without overflowing itself; a wrapped
    // product would allocate a block too small for its rows.
    if (height > 0 && static_cast<size_t>(pitch) > std::numeric_limits<size_t>::max() / static_cast<size_t>(height))
        throw std::bad_alloc();
    return static_cast<size_t>(pitch) * static_cast<size_t>(std::max(height, 0));
}

}  // namespace

void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    const ptrdiff_t pitch = PitchFor(width, Layout());
    // New pixels are black; the kernel's fresh pages are zero already.
    LargeBlock pixels = LargeBlock::Allocate(PixelBytes(pitch, height), BlockFill::Zeroed);
    PixelView resized{pixels.Data(), width, height, pitch, Layout()};
    // View() still describes the old block here, so the members may change only after this copy.
    // An empty old bitmap copies nothing and leaves the new one black.
    CopyPixels(View(), resized, TPoint{0, 0});
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    pitch_ = pitch;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) return;
    const PixelLayout layout = format == TPixelFormat::pf24bit ? PixelLayout::Rgb888 : PixelLayout::Rgb565;
    // pfDevice and pf16bit share the Rgb565 layout, so switching between them changes only the
    // name and keeps the block.
    if (layout != Layout()) {
        const ptrdiff_t pitch = PitchFor(width_, layout);
        LargeBlock pixels = LargeBlock::Allocate(PixelBytes(pitch, height_), BlockFill::Zeroed);
        CopyPixels(View(), PixelView{pixels.Data(), width_, height_, pitch, layout}, TPoint{0, 0});
        pixels_ = std::move(pixels);
        pitch_ = pitch;
    }
    format_ = format;
}

void TBitmap::Assign(const RgbImage& image) {
    format_ = TPixelFormat::pf24bit;
    // Zeroing the size first keeps SetSize from returning early when the picture has the old
    // dimensions, and makes it compute the pitch for 24 bits. With the old block gone it also has
    // nothing to copy over.
    width_ = 0;
    height_ = 0;
    pitch_ = 0;
    pixels_ = LargeBlock{};
    SetSize(image.width, image.height);
    // The picture's rows are packed, with no padding: width 5 gives a source pitch of 15 against
    // 16 here, so the copy must go row by row.
    const ConstPixelView source{reinterpret_cast<const std::byte*>(image.pixels.data()), image.width, image.height,
                                static_cast<ptrdiff_t>(image.width) * 3, PixelLayout::Rgb888};
    static_assert(sizeof(Rgb888) == 3);
    // A picture holding fewer pixels than its size claims is not read; the bitmap keeps that size
    // and stays black.
    if (image.pixels.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(std::max(image.height, 0)))
        CopyPixels(source, View(), TPoint{0, 0});
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    format_ = other.format_;
    width_ = other.width_;
    height_ = other.height_;
    pitch_ = other.pitch_;
    // Every byte is copied, padding included.
    pixels_ = LargeBlock::Allocate(other.pixels_.Size(), BlockFill::Overwritten);
    if (other.pixels_.Size() > 0) std::memcpy(pixels_.Data(), other.pixels_.Data(), other.pixels_.Size());
}

TCanvas& TBitmap::Canvas() {
    // The canvas refers to context_, not to the pixels, so it stays usable after a resize or an
    // Assign.
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(&context_);
    return *canvas_;
}

// Valid for y from 0 to Height() - 1. The pointer lasts until SetSize, a change of layout or
// Assign replaces the block.
void* TBitmap::ScanLine(int32_t y) { return pixels_.Data() + y * pitch_; }
const void* TBitmap::ScanLine(int32_t y) const { return pixels_.Data() + y * pitch_; }

Rgb888 TBitmap::PixelColor(int32_t x, int32_t y) const {
    const ConstPixelView v = View();
    return Layout() == PixelLayout::Rgb888 ? v.Row<Rgb888>(y)[x] : FromRgb565(v.Row<Rgb565>(y)[x]);
}

Rgb565 TBitmap::Pixel565(int32_t x, int32_t y) const {
    const ConstPixelView v = View();
    return Layout() == PixelLayout::Rgb888 ? ToRgb565(v.Row<Rgb888>(y)[x]) : v.Row<Rgb565>(y)[x];
}

}  // namespace orrin
