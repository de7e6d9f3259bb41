#pragma once
// The command line, read once at start into what the chosen window is told.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "saver/saver_start.h"

namespace orrin {

enum class Mode { Saver, Settings, Preview };

// The mode that the first argument selects: its second character, lower-cased.
Mode SelectMode(const char* firstArgument);

// Whether the toolkit's -display (or --display) option names an X display;
// the toolkit takes both words out of the list before the mode is read.
[[nodiscard]] bool NamesXDisplay(const std::vector<std::string>& arguments);

struct CommandLine {
    Mode mode = Mode::Saver;
    // For the saver window. The preview's rectangle is read by start-up once
    // it has shown the host's window.
    SaverStart saver;
    // Saver mode's options that could not be used, one line each.
    std::vector<std::string> complaints;
};

// `arguments` are those after the program's path; `saverWindowVariable` is
// XSCREENSAVER_WINDOW (null when unset); `windowExists` tells whether an id
// names a window now. Raises the conversion error for a preview handle that
// is no number, and what ChooseHostWindow raises for a daemon's window.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments, const char* saverWindowVariable,
                            const std::function<bool(uint32_t)>& windowExists);

}  // namespace orrin
