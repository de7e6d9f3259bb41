#pragma once
// The ten photographs, Image1 .. Image10 (index 0 .. 9), as painted images.

#include <QImage>

namespace orrin::painter {

inline constexpr int kPhotographCount = 10;

QImage PaintPhotograph(int index);

}  // namespace orrin::painter
