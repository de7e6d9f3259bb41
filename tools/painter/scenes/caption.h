#pragma once

#include <QImage>
#include <string_view>

namespace orrin::painter {

enum class CaptionCorner { kBottomLeft, kBottomRight };

// Letters a short caption near the bottom edge: pale letters over a soft dark
// shadow so they read on light and dark ground alike.
void PaintCaption(QImage& img, std::string_view text, CaptionCorner corner);

}  // namespace orrin::painter
