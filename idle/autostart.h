#pragma once
// The user's XDG autostart entry, $XDG_CONFIG_HOME/autostart/orrin-idle.desktop
// (default ~/.config/autostart): the desktop starts the watch at log-in while
// it is there. Nothing the package installs starts by itself.

#include <string>

namespace orrin {

struct AutostartResult {
    bool ok = false;
    std::string message;  // what was done, or why it failed
};

// `program` is the watch's own path; `timeout_text` goes on the entry's command
// line when not empty.
[[nodiscard]] AutostartResult WriteAutostart(const std::string& program, const std::string& timeout_text);
[[nodiscard]] AutostartResult RemoveAutostart();

// A desktop entry's Exec argument, quoted where it must be.
[[nodiscard]] std::string QuoteExecArgument(const std::string& argument);

}  // namespace orrin
