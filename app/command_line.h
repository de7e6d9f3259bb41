#pragma once
// The command line, read once at start, before the window system starts,
// into what start-up needs: the mode, the saver's start, and what tells which
// window system the run needs. The windows it names are looked up once the
// window system is there (FindWindows).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saver/saver_start.h"

namespace orrin {

enum class Mode { Saver, Settings, Preview };

// The mode that the first argument selects: its second character, lower-cased.
Mode SelectMode(const char* firstArgument);

struct CommandLine {
    Mode mode = Mode::Saver;
    // The program's own arguments: the toolkit's options (-display and the
    // like, which the toolkit takes out for itself) left out.
    std::vector<std::string> arguments;
    // The toolkit's -display (or --display) option names an X display: this one.
    bool namesXDisplay = false;
    std::string xDisplay;
    // Saver mode: the command line hands over a daemon's window, usable or not.
    bool hostWindowNamed = false;
    // XSCREENSAVER_WINDOW as the run found it; nothing when unset.
    std::optional<std::string> saverWindowVariable;
    // For the saver window. The preview's parent and a daemon's window are
    // filled in by FindWindows, the preview's rectangle by start-up once it
    // has shown the host's window.
    SaverStart saver;
    // Saver mode's options that could not be used, one line each.
    std::vector<std::string> complaints;

    // The run lives in an X window (the preview, a daemon's window) or names
    // its X display: it needs X.
    [[nodiscard]] bool NeedsX() const;
    // Nobody is there to answer a box: saver mode inside a daemon's window.
    [[nodiscard]] bool Unattended() const;
};

// `arguments` are those after the program's path; `saverWindowVariable` is
// XSCREENSAVER_WINDOW (null when unset). Never fails: what cannot be used is
// a complaint, or an error for FindWindows.
[[nodiscard]] CommandLine ReadCommandLine(const std::vector<std::string>& arguments, const char* saverWindowVariable);

// Looks up the windows the line names; `windowExists` tells whether an id
// names a window now. Raises the conversion error for a preview handle that
// is no number, and what ChooseHostWindow raises for a daemon's window.
void FindWindows(CommandLine& line, const std::function<bool(uint32_t)>& windowExists);

}  // namespace orrin
