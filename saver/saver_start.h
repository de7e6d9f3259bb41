#pragma once
// What start-up tells the saver window when it creates it: read once from the
// command line (and a daemon's environment) before the window exists, and
// never changed afterwards.

#include <cstdint>

#include "platform/core/geometry.h"
#include "settings/saver_options.h"

namespace orrin {

struct SaverStart {
    bool previewMode = false;    // a child of previewParent, painting one picture
    uint32_t previewParent = 0;  // the host's preview window (an X11 window id)
    TRect previewRect{};         // that window's outer rectangle at start, screen coordinates
    uint32_t hostWindow = 0;     // saver mode inside a screen-saver daemon's window (0: full screen)
    SettingOverrides overrides;  // saver mode's options, over the stored settings for this run
    bool showFrameRate = false;  // --fps
};

}  // namespace orrin
