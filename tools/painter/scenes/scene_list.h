#pragma once

#include <QImage>

// Each picture's painter, one file each; captions are added by PaintScene.
namespace orrin::painter::scenes {

QImage LakesideMorning();
QImage RiverPath();
QImage HillsAtDusk();
QImage CherryAvenue();
QImage RedGate();
QImage MountainFalls();
QImage LanternNight();
QImage MoatWall();
QImage OldTreeMeadow();
QImage VillageRain();

}  // namespace orrin::painter::scenes
