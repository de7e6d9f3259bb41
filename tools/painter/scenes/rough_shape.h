#pragma once

#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <vector>

namespace orrin::painter {

// A closed outline through the given corners whose edges are broken up by
// noise, `roughness` px at most: rock faces, boulders, banks.
QPainterPath RoughShape(const std::vector<QPointF>& corners, float roughness, uint64_t seed);

}  // namespace orrin::painter
