/*
 * Hands the photograph's index straight on to the scene painter, PaintScene.
 */
#include "tools/painter/photographs.h"

#include "tools/painter/scenes/scenes.h"

namespace orrin::painter {

QImage PaintPhotograph(int index) { return PaintScene(index); }

}  // namespace orrin::painter
