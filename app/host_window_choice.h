#pragma once
// Which foreign window a saver-mode run draws into, as screen-saver daemons
// hand it over: `-window-id ID` or `--window-id ID` (or `=ID`) on the command line, else
// the XSCREENSAVER_WINDOW environment variable. None means full screen.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orrin {

// `arguments` are those after the program's path; `windowExists` tells
// whether an id names a window now. A command-line id that is no number
// raises the conversion error, one that names no window (0 included) the
// window-creation error. An environment value that is no number or names no
// window is ignored: a daemon that has gone leaves a stale value behind, and
// the saver then runs full screen.
std::optional<uint32_t> ChooseHostWindow(const std::vector<std::string>& arguments, const char* environmentValue,
                                         const std::function<bool(uint32_t)>& windowExists);

// Whether the command line hands over a daemon's window, usable or not.
bool HostWindowOnCommandLine(const std::vector<std::string>& arguments);

}  // namespace orrin
