#pragma once
// Saver mode's command-line options. Each overrides one stored setting, or
// one leaf layer as the dialog's radio group would set it, or where the
// pictures come from, for this run only; nothing is written back. --fps alone is no setting: it shows the frame rate. They come after the first argument, which alone
// picks the mode, so `orrin -root --switch-time 0` is still saver mode.

#include <optional>
#include <string>
#include <vector>

#include "settings/layer_choice.h"
#include "settings/photo_settings.h"
#include "settings/saver_settings.h"

namespace orrin {

// One usable option as read from the command line: a number for one setting,
// or a choice for one leaf layer.
struct SettingOverride {
    int32_t SaverSettings::*field = nullptr;  // a number option's setting; null for a layer
    const LayerFields* layer = nullptr;       // a layer option's fields; null for a number
    int32_t value = 0;                        // the number, or the layer's choice index
    constexpr bool operator==(const SettingOverride&) const = default;
};

// The options of one run, in the order given: a later one wins.
using SettingOverrides = std::vector<SettingOverride>;

// Where this run's pictures come from, where the command line says.
struct PhotoOverrides {
    std::optional<std::string> folder;  // --pictures: a full path
    std::optional<Framing> framing;     // --framing
    std::optional<PictureOrder> order;  // --order
    bool operator==(const PhotoOverrides&) const = default;
};

struct SaverOptions {
    SettingOverrides overrides;
    PhotoOverrides photos;
    bool showFrameRate = false;           // --fps: the frame rate in a corner of the picture
    std::vector<std::string> complaints;  // one line for each argument that could not be used
};

// `arguments` are those after the program's path, the mode argument first.
// The daemons' own arguments (-root, -window-id ID) pass without a word.
SaverOptions ReadSaverOptions(const std::vector<std::string>& arguments);

// Over the loaded settings, for this run only.
void ApplyOverrides(SaverSettings& settings, const SettingOverrides& overrides);
void ApplyOverrides(PhotoSettings& photos, const PhotoOverrides& overrides);

// Reads and applies in one go; returns the complaints. For an argument that
// could not be used the setting keeps the value it had.
std::vector<std::string> ApplySaverOptions(SaverSettings& settings, const std::vector<std::string>& arguments);

}  // namespace orrin
