#pragma once
// One cherry petal as a gently cupped and bent surface: narrow white base,
// broad pink tip with a notch. It turns about its long axis (tumble) and
// points its tip in some direction of the picture plane (heading).

#include "tools/painter/coverage_raster.h"

namespace orrin::painter {

struct PetalPose {
    double tumbleDegrees = 0;   // 0: upper face to the viewer; 180: underside
    double headingDegrees = 0;  // direction of the tip, counter-clockwise from the right
};

// Draws the petal centred in a raster of side x side pixels, scaled to it.
void DrawPetal(CoverageRaster& raster, const PetalPose& pose, double side);

}  // namespace orrin::painter
