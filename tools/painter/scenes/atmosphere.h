#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>

#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// A horizontal band of mist, thickest at yCenter, broken up by noise.
void AddMist(QImage& img, float yCenter, float halfHeight, Rgb colour, float amount, float noiseScale, uint64_t seed);
// Light added around a point (sun, lantern), falling off exponentially.
void AddGlow(QImage& img, QPointF centre, float radius, Rgb colour, float strength);
// Shafts of light fanning down from a point, as through haze.
void AddLightRays(QImage& img, QPointF origin, Rgb colour, float strength, uint64_t seed);
// Overall grade: pulls colours toward `tint` in the shadows and lifts the lights.
void GradeColours(QImage& img, Rgb shadowTint, float shadowAmount, Rgb lightTint, float lightAmount);
// Darkens the corners a little, as a lens does.
void Vignette(QImage& img, float strength);
// Fine grain, like film, that also hides steps in smooth gradients.
void Grain(QImage& img, float amount, uint64_t seed);

}  // namespace orrin::painter
