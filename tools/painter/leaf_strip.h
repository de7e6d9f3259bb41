#pragma once
// The leaf strips: 27 square cells of one tumbling petal. The petal turns
// over about its long axis and back: cells 0 and 1 the upper face with the tip
// up and to the right, 4 and 10 edge-on, 7 the underside, 13 and 14 the upper
// face with the tip down and to the right; cells 15 to 25 repeat 12 down to 2
// and cell 26 repeats cell 0.

#include <cstdint>

#include "platform/core/rgb_image.h"
#include "tools/painter/petal.h"

namespace orrin::painter {

inline constexpr int32_t kLeafCells = 27;

enum class LeafEdges {
    Hard,          // a pixel is petal or key, never between
    BlendedToKey,  // edge pixels mixed with the key colour by coverage
};

PetalPose PoseOfCell(int32_t cell);

// A strip of kLeafCells cells of side x side pixels on the key colour.
RgbImage PaintLeafStrip(int32_t side, Rgb888 key, LeafEdges edges);

}  // namespace orrin::painter
