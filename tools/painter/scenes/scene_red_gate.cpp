#include "tools/painter/scenes/canvas.h"
#include "tools/painter/scenes/scene_list.h"

namespace orrin::painter::scenes {

QImage RedGate() {
  QImage img = NewCanvas(1024, 768);
  img.fill(QColor(120, 140, 160));
  return img;
}

}  // namespace orrin::painter::scenes
