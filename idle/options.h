#pragma once
// orrin-idle's command line:
//   orrin-idle [--timeout DURATION]            watch, and run the saver at idle
//   orrin-idle --autostart on|off [--timeout DURATION]
//   orrin-idle --help

#include <chrono>
#include <string>
#include <vector>

namespace orrin {

struct IdleOptions {
    enum class Action { Watch, AutostartOn, AutostartOff, Help };
    Action action = Action::Watch;
    std::chrono::milliseconds timeout = std::chrono::minutes(10);
    std::string timeout_text;  // as given, for the autostart entry; empty: the default
    std::string error;         // set: a bad command line, said in this one line
};

[[nodiscard]] IdleOptions ParseIdleOptions(const std::vector<std::string>& args);

extern const char* const kIdleUsage;

}  // namespace orrin
