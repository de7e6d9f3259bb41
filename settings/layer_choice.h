#pragma once
// How the dialog shows one leaf layer (its switch and its amount) as the
// index of a four-way radio group, and what an index stores back.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/saver_settings.h"

namespace orrin {

// The radio items, in order: none, few, normal, many.
enum LayerChoice : int32_t { kLayerNone = 0, kLayerFew = 1, kLayerNormal = 2, kLayerMany = 3 };

// The same choices as words, in the same order: the value of a layer's
// command-line option.
inline constexpr std::array<std::string_view, 4> kLayerChoiceNames{"none", "few", "normal", "many"};

// A group with no item selected has this index; on OK it counts as "many".
inline constexpr int32_t kNoLayerChoice = -1;

// The switch and amount fields of one layer, and saver mode's command-line
// option that sets them as the dialog's group would (`--large few`).
struct LayerFields {
    int32_t SaverSettings::*picture;
    int32_t SaverSettings::*count;
    std::string_view option;
};

// Large, medium and small leaves.
inline constexpr std::array<LayerFields, 3> kLayerFields{{
    {&SaverSettings::Picture, &SaverSettings::Count, "--large"},
    {&SaverSettings::Picture2, &SaverSettings::Count2, "--medium"},
    {&SaverSettings::Picture3, &SaverSettings::Count3, "--small"},
}};

// The index shown for a layer: any switch other than 0 is a shown layer, and
// an amount other than 0 or 1 is "many".
constexpr int32_t LayerChoiceShown(int32_t picture, int32_t count) {
    if (picture == 0) return kLayerNone;
    if (count == 0) return kLayerFew;
    if (count == 1) return kLayerNormal;
    return kLayerMany;
}

constexpr int32_t LayerChoiceShown(const SaverSettings& s, const LayerFields& layer) {
    return LayerChoiceShown(s.*(layer.picture), s.*(layer.count));
}

// Stores a group's index into the layer's fields. "None" switches the layer
// off and keeps the amount as it was; any index that is not none, few or
// normal (no selection included) stores "many".
constexpr void StoreLayerChoice(SaverSettings& s, const LayerFields& layer, int32_t index) {
    if (index == kLayerNone) {
        s.*(layer.picture) = 0;
        return;
    }
    s.*(layer.picture) = 1;
    s.*(layer.count) = index == kLayerFew ? 0 : index == kLayerNormal ? 1 : 2;
}

}  // namespace orrin
