#pragma once

#include <QImage>
#include <QPainterPath>

namespace orrin::painter {

// Where the red gate stands and how big it is, px.
struct GateFrame {
  float centreX = 560;  // centre of the gate
  float foot = 520;     // where the pillars meet the ground
  float top = 150;      // underside of the cap at the middle
  float span = 270;     // between pillar centres
  float pillar = 28;    // pillar width at the foot
};

// A vermilion wooden gate: two slightly raked pillars on black footings, a
// tie beam, and a lintel under a dark cap with up-swept ends, lit from the
// left. Adds the red parts' outline to `gateShape` for weathering later.
void PaintGate(QImage& img, const GateFrame& frame, QPainterPath& gateShape);

}  // namespace orrin::painter
