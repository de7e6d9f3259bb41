/*
 * Turns a scene number into a finished picture. A fixed table pairs each painting function with
 * its caption and corner; PaintScene checks the index, runs the painter and letters the caption
 * over the result, after the scene's own finishing steps.
 */
#include "tools/painter/scenes/scenes.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "tools/painter/scenes/caption.h"
#include "tools/painter/scenes/scene_list.h"

namespace orrin::painter {
namespace {

struct SceneEntry {
  QImage (*paint)();
  std::string_view caption;
  CaptionCorner corner;
};

// Position is the public scene index, so reordering changes what callers get. Keep the size in
// step with the entries: too large a size would leave null paint pointers that pass the range
// check.
constexpr std::array<SceneEntry, 10> kScenes{{
    {scenes::LakesideMorning, "Lakeside, early April", CaptionCorner::kBottomRight},
    {scenes::RiverPath, "Riverside walk, April", CaptionCorner::kBottomRight},
    {scenes::HillsAtDusk, "Hills at dusk, late March", CaptionCorner::kBottomRight},
    {scenes::CherryAvenue, "Cherry avenue, mid-April", CaptionCorner::kBottomRight},
    {scenes::RedGate, "The red gate, spring", CaptionCorner::kBottomRight},
    {scenes::MountainFalls, "Mountain falls, April", CaptionCorner::kBottomRight},
    {scenes::LanternNight, "Lantern night, April", CaptionCorner::kBottomRight},
    {scenes::MoatWall, "Old moat, early April", CaptionCorner::kBottomLeft},
    {scenes::OldTreeMeadow, "The old tree, spring", CaptionCorner::kBottomRight},
    {scenes::VillageRain, "Village in spring rain", CaptionCorner::kBottomRight},
}};

}  // namespace

QImage PaintScene(int index) {
  if (index < 0 || index >= static_cast<int>(kScenes.size())) throw std::out_of_range("scene index");
  const SceneEntry& e = kScenes[static_cast<std::size_t>(index)];
  QImage img = e.paint();
  PaintCaption(img, e.caption, e.corner);
  return img;
}

}  // namespace orrin::painter
