#pragma once
// Which foreign window a saver-mode run draws into, as screen-saver daemons
// hand it over: `-window-id ID` or `--window-id ID` on the command line, else
// the XSCREENSAVER_WINDOW environment variable. None means full screen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrin {

// `arguments` are those after the program's path. A command-line id that is
// no number raises the conversion error; an unusable environment value is
// ignored (the saver then runs full screen).
std::optional<uint32_t> ChooseHostWindow(const std::vector<std::string>& arguments, const char* environmentValue);

}  // namespace orrin
