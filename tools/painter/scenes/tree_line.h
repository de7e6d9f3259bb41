#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "tools/painter/scenes/cherry_tree.h"
#include "tools/painter/scenes/color.h"

namespace orrin::painter {

// A far row of trees standing on a line: blossoming cherries mixed with
// dark evergreens, all softened by the same air.
struct TreeLineStyle {
  float x0 = -20, x1 = 1050;
  std::function<float(float x)> groundY;
  float minHeight = 20, maxHeight = 45;
  float spacing = 18;           // mean px between trunks
  float evergreenShare = 0.3f;
  float trunkShare = 0.12f;     // of the cherries; evergreens are crowns nearly to the ground
  float depthSpread = 0;        // px: trees also stand this far down the slope
  float clusterRadius = 5.5f;
  float petalSize = 1.3f;
  float lightAngle = -1.0f;
  BlossomPalette blossom{Hex(0x8a6074), Hex(0xc898ac), Hex(0xebc2cf), Hex(0xf9e2e9), Hex(0xfffafa)};
  BlossomPalette evergreen{Hex(0x17231c), Hex(0x24382a), Hex(0x35503a), Hex(0x4f6b4a), Hex(0x6f8a62)};
  Rgb barkLight = Hex(0x5a4a44), barkDark = Hex(0x231a18);
  Rgb haze;
  float hazeAmount = 0.3f;
};

void PaintTreeLine(QImage& img, const TreeLineStyle& style, uint64_t seed);

}  // namespace orrin::painter
