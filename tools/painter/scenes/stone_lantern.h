#pragma once

#include <QPainterPath>
#include <QPointF>

namespace orrin::painter {

// Outline of a stone lantern standing at `foot`, `h` px tall: pedestal,
// post, fire box, a broad cap and a knob on top. The fire box's opening is
// added to `window`. Paint the outline with PaintRock.
QPainterPath StoneLantern(QPointF foot, float h, QPainterPath& window);

}  // namespace orrin::painter
