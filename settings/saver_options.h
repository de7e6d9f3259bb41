#pragma once
// Saver mode's command-line options. Each overrides one stored setting, or
// one leaf layer as the dialog's radio group would set it, for this run only;
// nothing is written back. They come after the first argument, which alone
// picks the mode, so `orrin -root --switch-time 0` is still saver mode.

#include <string>
#include <vector>

#include "settings/saver_settings.h"

namespace orrin {

// `arguments` are those after the program's path, the mode argument first.
// Applies every usable option in order (a later one wins) and returns one
// line for each argument that could not be used; for those the setting keeps
// the value it had. The daemons' own arguments (-root, -window-id ID) pass
// without a word.
std::vector<std::string> ApplySaverOptions(SaverSettings& settings, const std::vector<std::string>& arguments);

// The same over the process's own arguments; each complaint is one line
// "orrin: ..." on standard error, never a box, since a daemon's saver has
// nobody to answer one.
void ApplyCommandLineOptions(SaverSettings& settings);

}  // namespace orrin
