/*
 * Answers the help and version requests from the arguments alone, with fixed text.
 * RequestedInformation maps the first argument to a request, and InformationText turns that
 * request into the text to print; start-up calls both before it opens a display or picks a mode.
 */
#include "app/information.h"

#include <array>
#include <utility>

namespace orrin {

std::optional<Information> RequestedInformation(const std::vector<std::string>& arguments) {
    // Calling front() on an empty vector is undefined, so a run without arguments leaves here and
    // goes on to pick a mode.
    if (arguments.empty()) return std::nullopt;
    // Compared whole and with case: -V asks for the version, while -v matches nothing and goes on
    // to mode selection, where it means the saver.
    static constexpr std::array<std::pair<const char*, Information>, 4> kWords{{
        {"--help", Information::Usage},
        {"-h", Information::Usage},
        {"--version", Information::Version},
        {"-V", Information::Version},
    }};
    for (const auto& [word, what] : kWords)
        if (arguments.front() == word) return what;
    return std::nullopt;
}

std::string InformationText(Information what) {
    // The pieces join at compile time, so ORRIN_VERSION has to be a string literal.
    if (what == Information::Version) return "orrin " ORRIN_VERSION "\n";
    // Keep this in step with SelectMode, which reads the mode letter, and with kWords above.
    return "Usage: orrin [/s] [SAVER OPTION]...\n"
           "  or:  orrin /c\n"
           "  or:  orrin /p WINDOW-ID\n"
           "  or:  orrin --help | --version\n"
           "Spring photographs with falling cherry petals, a screen saver.\n"
           "\n"
           "The second character of the first argument picks the mode: s (or no\n"
           "argument, or anything else) the saver, c the settings dialog, p a preview\n"
           "drawn into the X11 window WINDOW-ID (decimal or 0x hex).\n"
           "\n"
           "Saver options, after the first argument, for this run only:\n"
           "  --switch-time N        time between pictures, 0 (5 s) .. 100 (105 s)\n"
           "  --fall-speed N         petal fall speed, 0 (slowest) .. 100 (fastest)\n"
           "  --large, --medium, --small none|few|normal|many\n"
           "                         the amount of one petal layer\n"
           "  --pictures DIR         the photographs of the folder DIR and its subfolders\n"
           "  --framing fill|fit|stretch\n"
           "                         each photograph covers the screen, is shown whole\n"
           "                         over a blurred copy, or is stretched to it\n"
           "  --order shuffle|name   every photograph once in a new random order each\n"
           "                         round, or in the order of their names\n"
           "  --fps                  show the frame rate in the bottom-left corner\n"
           "  -window-id ID, -root   draw into a screen-saver daemon's window\n"
           "  -display DISPLAY       the X display to use\n"
           "\n"
           "  -h, --help             print this help and exit\n"
           "  -V, --version          print the version and exit\n"
           "\n"
           "The exit status is 0. See orrin(6) for the whole story.\n";
}

}  // namespace orrin
