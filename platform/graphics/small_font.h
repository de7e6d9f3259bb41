#pragma once
// A built-in 5 x 7 pixel font for short status lines (digits, '.', '-', ' ',
// and the letters of "fps"), drawn without any font machinery so that a frame
// can carry a line of text at no cost beyond the pixels themselves. Each font
// pixel becomes a `scale` x `scale` square. Characters the font lacks are
// drawn as blanks.
//
//   TSize size = SmallTextExtent("15.0 fps", 2);
//   DrawSmallText(view, {4, 4}, "15.0 fps", 2);   // white on a black box

#include <cstdint>
#include <string_view>

#include "platform/core/geometry.h"
#include "platform/graphics/drawing_context.h"

namespace orrin {

inline constexpr int32_t kSmallGlyphWidth = 5;
inline constexpr int32_t kSmallGlyphHeight = 7;

// The box DrawSmallText fills: a margin of one font pixel all round, one
// font pixel between characters.
constexpr TSize SmallTextExtent(std::string_view text, int32_t scale) {
    const auto n = static_cast<int32_t>(text.size());
    return {(n * (kSmallGlyphWidth + 1) + 1) * scale, (kSmallGlyphHeight + 2) * scale};
}

// Fills the text's box at `at` with black and draws the text in white, both
// clipped to `target`.
void DrawSmallText(const PixelView& target, TPoint at, std::string_view text, int32_t scale);

}  // namespace orrin
