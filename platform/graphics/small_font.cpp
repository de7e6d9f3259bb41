/*
 * Paints a line of text one target pixel at a time from a bitmap table compiled into the program.
 * DrawSmallText clips the text's box to the target once, then maps every pixel left back to a
 * character, a glyph row and a bit. Put receives the resulting white or black and writes it in the
 * target's own layout.
 */
#include "platform/graphics/small_font.h"

#include <array>

#include "platform/core/pixels.h"

namespace orrin {
namespace {

// One row a byte, the leftmost pixel in bit 4.
using Glyph = std::array<uint8_t, kSmallGlyphHeight>;

struct FontEntry {
    char c;
    Glyph rows;
};

constexpr FontEntry kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
};

// A linear search of the table. A character without an entry, the space among them, gets all-zero
// rows and so shows as paper.
constexpr Glyph GlyphOf(char c) {
    for (const auto& e : kFont)
        if (e.c == c) return e.rows;
    return {};
}

void Put(const PixelView& target, int32_t x, int32_t y, Rgb888 colour) {
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
    if (target.layout == PixelLayout::Rgb565) {
        target.Row<Rgb565>(y)[x] = ToRgb565(colour);
    } else {
        target.Row<Rgb888>(y)[x] = colour;
    }
}

}  // namespace

void DrawSmallText(const PixelView& target, TPoint at, std::string_view text, int32_t scale) {
    if (target.Empty() || scale <= 0) return;
    const TSize box = SmallTextExtent(text, scale);
    const TRect visible = Bounds(at.x, at.y, box.width, box.height).Intersect({0, 0, target.width, target.height});
    constexpr Rgb888 kInk{255, 255, 255}, kPaper{0, 0, 0};
    for (int32_t y = visible.top; y < visible.bottom; ++y)
        for (int32_t x = visible.left; x < visible.right; ++x) {
            // Font pixel (column, row) of the box, the margin included.
            const int32_t column = (x - at.x) / scale - 1, row = (y - at.y) / scale - 1;
            bool ink = false;
            // The margin gives column or row -1 at the left and top, and row 7 at the bottom. At
            // the right it is the last character's gap column.
            if (column >= 0 && row >= 0 && row < kSmallGlyphHeight) {
                // Each character takes 6 columns, 5 of glyph and 1 of gap. At scale 2, an x 17
                // pixels into the box gives column 17 / 2 - 1 = 7, so index 1 and bit 1: the
                // second character's second pixel, read with a shift of 3.
                const auto index = static_cast<size_t>(column / (kSmallGlyphWidth + 1));
                const int32_t bit = column % (kSmallGlyphWidth + 1);
                if (index < text.size() && bit < kSmallGlyphWidth)
                    ink = (GlyphOf(text[index])[static_cast<size_t>(row)] >> (kSmallGlyphWidth - 1 - bit)) & 1;
            }
            Put(target, x, y, ink ? kInk : kPaper);
        }
}

}  // namespace orrin
