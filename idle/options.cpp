/*
 * Turns the arguments into an IdleOptions in one pass from left to right. Later options override
 * earlier ones, and the first bad one ends the pass with an error text that the caller must check
 * before using the rest.
 */
#include "idle/options.h"

#include "idle/duration.h"

namespace orrin {

const char* const kIdleUsage =
    "usage: orrin-idle [--timeout DURATION]   run the saver after DURATION idle (600, 600s, 10m, 1h; default 10m)\n"
    "       orrin-idle --autostart on|off [--timeout DURATION]   start with the desktop, or no longer\n";

IdleOptions ParseIdleOptions(const std::vector<std::string>& args) {
    IdleOptions options;
    auto fail = [&](std::string message) {
        options.error = std::move(message);
        return options;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool has_value = false;
        // Splits "--timeout=10m" into name and value. Without an equals sign the value is taken
        // from the next argument.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            has_value = true;
        }
        if (name == "--help" || name == "-h") {
            // Parsing goes on after help, so a later bad option is still reported and a later
            // --autostart replaces the action.
            options.action = IdleOptions::Action::Help;
            continue;
        }
        if (name != "--timeout" && name != "--autostart") return fail("unknown option " + args[i]);
        if (!has_value) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            value = args[++i];
        }
        if (name == "--timeout") {
            const auto timeout = ParseDuration(value);
            if (!timeout) return fail("bad --timeout " + value + " (600, 600s, 10m or 1h)");
            options.timeout = *timeout;
            // Kept beside the parsed value so that the autostart entry can repeat the user's own
            // wording.
            options.timeout_text = value;
        } else if (value == "on") {
            options.action = IdleOptions::Action::AutostartOn;
        } else if (value == "off") {
            options.action = IdleOptions::Action::AutostartOff;
        } else {
            return fail("bad --autostart " + value + " (on or off)");
        }
    }
    return options;
}

}  // namespace orrin
