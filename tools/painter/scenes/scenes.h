#pragma once

#include <QImage>

namespace orrin::painter {

// The ten scenic pictures, index 0..9 = Image1..Image10: 1024 x 768 (index 1,
// Image2: 1027 x 768), Format_RGB32, caption lettered in. Same pixels on
// every call.
QImage PaintScene(int index);

}  // namespace orrin::painter
