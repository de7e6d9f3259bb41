#pragma once

#include <QPainterPath>
#include <string_view>

namespace orrin::painter {

// Outline of text in the saver's own hand-made letters (capitals, lower case,
// digits, space, comma, period, hyphen, apostrophe), origin at the left end
// of the baseline, y growing downward as in Qt. capHeight in pixels.
// Characters without a letter form are left out (they take no room).
QPainterPath TextPath(std::string_view text, double capHeight);
double TextWidth(std::string_view text, double capHeight);

}  // namespace orrin::painter
