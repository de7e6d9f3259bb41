/*
 * Fills the part of the target that the sharp photograph leaves open. PaintBlurredSurround has
 * ResamplePhoto write a small covering copy into SmallImage, runs BoxBlur over its rows and
 * columns three times and darkens it. It then interpolates the copy back to full width one row at
 * a time and hands the uncovered stretches to DitherWriter. The blur must come before the
 * spreading back, because its radius counts small pixels. Colours stay in sixteenths of a level
 * until the dithering, so rounding on the way costs only fractions of a level.
 */
#include "platform/photos/blurred_surround.h"

#include <algorithm>
#include <vector>

#include "platform/photos/dither.h"

namespace orrin {
namespace {

constexpr int32_t kShrink = 16;
constexpr int32_t kBlurRadius = 2;  // in small pixels: three passes make a soft bell 32 target pixels wide
constexpr int32_t kBrightness = 45;  // percent

// Rows of the small copy, 3 values a pixel in sixteenths.
struct SmallImage final : RowSink {
    int32_t width, height;
    std::vector<int32_t> values;
    SmallImage(int32_t w, int32_t h) : width(w), height(h), values(static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {}
    int32_t* At(int32_t x, int32_t y) { return &values[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
    // Widens the 16-bit values to 32 bits, which leaves room for the sums and weights later. A run
    // has to stay within one row, since At checks nothing.
    void Put(int32_t x, int32_t y, const uint16_t* rgb, int32_t count) override {
        std::copy_n(rgb, static_cast<size_t>(count) * 3, At(x, y));
    }
};

// A box blur along one axis, edges repeated: `stride` between neighbours, `count` of them.
void BoxBlur(int32_t* line, int32_t count, size_t stride, std::vector<int32_t>& scratch) {
    // The averages collect in scratch first, because the sums still to come read neighbours that
    // must hold their unblurred values.
    scratch.resize(static_cast<size_t>(count) * 3);
    for (int32_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            int32_t sum = 0;
            // Places beyond an end take the end pixel, so there are five terms to divide by even
            // on a line of one pixel. At i = 0, pixel 0 counts three times and pixels 1 and 2 once
            // each.
            for (int32_t k = -kBlurRadius; k <= kBlurRadius; ++k)
                sum += line[static_cast<size_t>(std::clamp(i + k, 0, count - 1)) * stride + static_cast<size_t>(c)];
            scratch[static_cast<size_t>(i) * 3 + static_cast<size_t>(c)] = sum / (2 * kBlurRadius + 1);
        }
    }
    for (int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) line[static_cast<size_t>(i) * stride + static_cast<size_t>(c)] = scratch[static_cast<size_t>(i) * 3 + static_cast<size_t>(c)];
}

}  // namespace

void PaintBlurredSurround(const DecodedPhoto& photo, const PhotoLayout& layout, PhotoTarget target,
                          std::span<uint16_t> pixels) {
    // Rounded up, so a target 1080 high gets 68 small rows, and a tiny target still gets one.
    const int32_t smallWidth = std::max(1, (target.width + kShrink - 1) / kShrink);
    const int32_t smallHeight = std::max(1, (target.height + kShrink - 1) / kShrink);
    SmallImage small(smallWidth, smallHeight);
    // The layout is reckoned for the upright picture while the photo's sides are as stored, so a
    // quarter turn exchanges them.
    const bool swapped = MappingOf(photo.orientation).swapsAxes;
    const PhotoLayout coverLayout = CoverLayout(swapped ? photo.height : photo.width,
                                                swapped ? photo.width : photo.height, smallWidth, smallHeight);
    ResamplePhoto(photo, coverLayout, small);

    std::vector<int32_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t y = 0; y < smallHeight; ++y) BoxBlur(small.At(0, y), smallWidth, 3, scratch);
        // Down a column, neighbours lie a whole row of three-value pixels apart.
        for (int32_t x = 0; x < smallWidth; ++x) BoxBlur(small.At(x, 0), smallHeight, static_cast<size_t>(smallWidth) * 3, scratch);
    }
    for (int32_t& v : small.values) v = v * kBrightness / 100;

    // Spread back with bilinear weights in 1/256, row by row, skipping the photograph's rectangle.
    DitherWriter writer(pixels, target.width);
    std::vector<uint16_t> row(static_cast<size_t>(target.width) * 3);
    auto axisPlace = [](int32_t i, int32_t out, int32_t in, int32_t& low, int32_t& frac) {
        // With 1920 target pixels over 120 small ones, pixel 24 gives 49 * 120 * 256 / 3840 - 128
        // = 264, which is small pixel 1 and 8/256 of the way to the next.
        const int64_t at = (int64_t{2 * i + 1} * in * 256) / (2 * int64_t{out}) - 128;  // centre, in 1/256 of a small pixel
        // The outer half of each edge pixel has no neighbour beyond it; clamping holds the edge
        // colour there and keeps low a valid index.
        const int64_t clamped = std::clamp<int64_t>(at, 0, int64_t{in - 1} * 256);
        low = static_cast<int32_t>(clamped >> 8);
        frac = static_cast<int32_t>(clamped & 255);
    };
    std::vector<int32_t> lows(static_cast<size_t>(target.width)), fracs(static_cast<size_t>(target.width));
    for (int32_t x = 0; x < target.width; ++x) axisPlace(x, target.width, smallWidth, lows[static_cast<size_t>(x)], fracs[static_cast<size_t>(x)]);
    for (int32_t y = 0; y < target.height; ++y) {
        int32_t top = 0, down = 0;
        axisPlace(y, target.height, smallHeight, top, down);
        // The last small row serves as its own lower neighbour.
        const int32_t bottom = std::min(top + 1, smallHeight - 1);
        for (int32_t x = 0; x < target.width; ++x) {
            const int32_t left = lows[static_cast<size_t>(x)], across = fracs[static_cast<size_t>(x)];
            const int32_t right = std::min(left + 1, smallWidth - 1);
            const int32_t *a = small.At(left, top), *b = small.At(right, top), *c = small.At(left, bottom), *d = small.At(right, bottom);
            for (int k = 0; k < 3; ++k) {
                const int32_t upper = a[k] * (256 - across) + b[k] * across;
                const int32_t lower = c[k] * (256 - across) + d[k] * across;
                // Both directions weigh in 256ths, so the product carries a factor of 65536;
                // adding half of that before the shift rounds to nearest.
                row[static_cast<size_t>(x) * 3 + static_cast<size_t>(k)] =
                    static_cast<uint16_t>((upper * (256 - down) + lower * down + (1 << 15)) >> 16);
            }
        }
        const bool crossesPhoto = y >= layout.y && y < layout.y + layout.height;
        if (!crossesPhoto) {
            writer.Put(0, y, row.data(), target.width);
            continue;
        }
        // Only the strips left and right of the photograph are written. A strip of width 0 writes
        // nothing.
        writer.Put(0, y, row.data(), layout.x);
        const int32_t after = layout.x + layout.width;
        writer.Put(after, y, row.data() + static_cast<size_t>(after) * 3, target.width - after);
    }
}

}  // namespace orrin
