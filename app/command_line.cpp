#include "app/command_line.h"

#include "app/host_window_choice.h"
#include "platform/core/strings.h"

namespace orrin {

Mode SelectMode(const char* firstArgument) {
    const std::string selection = AnsiLowerCase(Copy(firstArgument ? firstArgument : "", 2, 1));
    if (selection == "s") return Mode::Saver;
    if (selection == "c") return Mode::Settings;
    if (selection == "p") return Mode::Preview;
    return Mode::Saver;
}

bool NamesXDisplay(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-display" || arguments[i] == "--display") return true;
    return false;
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments, const char* saverWindowVariable,
                            const std::function<bool(uint32_t)>& windowExists) {
    const auto argument = [&](size_t n) { return n <= arguments.size() ? arguments[n - 1] : std::string(); };
    CommandLine line;
    line.mode = SelectMode(argument(1).c_str());
    switch (line.mode) {
        case Mode::Saver: {
            if (const auto host = ChooseHostWindow(arguments, saverWindowVariable, windowExists))
                line.saver.hostWindow = *host;
            SaverOptions options = ReadSaverOptions(arguments);
            line.saver.overrides = std::move(options.overrides);
            line.saver.showFrameRate = options.showFrameRate;
            line.complaints = std::move(options.complaints);
            break;
        }
        case Mode::Settings:
            break;
        case Mode::Preview:
            line.saver.previewParent = static_cast<uint32_t>(StrToInt(argument(2)));
            line.saver.previewMode = true;
            break;
    }
    return line;
}

}  // namespace orrin
