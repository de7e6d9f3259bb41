/*
 * Turns the raw argument list into a CommandLine in two passes. ReadCommandLine runs before the
 * window system exists: it drops the toolkit's options, picks the mode from what is left and reads
 * that mode's options. FindWindows runs once windows can be looked up and fills window ids into
 * the same CommandLine. NeedsX needs the first pass alone, while Unattended also depends on the
 * second.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "app/host_window_choice.h"
#include "platform/core/strings.h"

namespace orrin {
namespace {

// The toolkit's own options, which it takes out of the list before the
// program sees it: those that take a value, and those that stand alone.
// Either may be written with two dashes.
constexpr std::array<std::string_view, 11> kToolkitOptionsWithValue{
    "-display", "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowtitle", "-qwindowicon", "-style", "-stylesheet", "-session"};
constexpr std::array<std::string_view, 2> kToolkitSwitches{"-reverse", "-widgetcount"};

// Takes off one dash of two, so --display and -display both match the single-dash table entries.
// The result views the caller's string, which must outlive it.
std::string_view OneDash(std::string_view argument) {
    return argument.starts_with("--") ? argument.substr(1) : argument;
}

bool Among(std::string_view option, std::span<const std::string_view> options) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

Mode SelectMode(const char* firstArgument) {
    // Copy counts from 1, so /S gives s, and --fps gives a dash, which falls through to saver
    // mode.
    const std::string selection = AnsiLowerCase(Copy(firstArgument ? firstArgument : "", 2, 1));
    if (selection == "s") return Mode::Saver;
    if (selection == "c") return Mode::Settings;
    if (selection == "p") return Mode::Preview;
    return Mode::Saver;
}

bool CommandLine::NeedsX() const {
    return namesXDisplay || mode == Mode::Preview ||
           (mode == Mode::Saver && (hostWindowNamed || saverWindowVariable.has_value()));
}

// A window from the environment counts only after FindWindows has stored it; one named on the
// command line counts even if its lookup failed.
bool CommandLine::Unattended() const { return mode == Mode::Saver && (hostWindowNamed || saver.hostWindow != 0); }

CommandLine ReadCommandLine(const std::vector<std::string>& arguments, const char* saverWindowVariable) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = OneDash(arguments[i]);
        // An option at the very end has no value to take, so it stays among the program's own
        // arguments.
        if (Among(option, kToolkitOptionsWithValue) && i + 1 < arguments.size()) {
            if (option == "-display") {
                line.namesXDisplay = true;
                line.xDisplay = arguments[i + 1];
            }
            ++i;
        } else if (!Among(option, kToolkitSwitches)) {
            line.arguments.push_back(arguments[i]);
        }
    }
    if (saverWindowVariable) line.saverWindowVariable = saverWindowVariable;
    // Chosen from the filtered list: -display :1 /p 42 leaves /p first, so the mode is Preview and
    // 42 becomes arguments[1].
    line.mode = SelectMode(line.arguments.empty() ? nullptr : line.arguments.front().c_str());
    switch (line.mode) {
        case Mode::Saver: {
            line.hostWindowNamed = HostWindowOnCommandLine(line.arguments);
            SaverOptions options = ReadSaverOptions(line.arguments);
            line.saver.overrides = std::move(options.overrides);
            line.saver.showFrameRate = options.showFrameRate;
            line.complaints = std::move(options.complaints);
            break;
        }
        case Mode::Settings:
            break;
        case Mode::Preview:
            line.saver.previewMode = true;
            break;
    }
    return line;
}

void FindWindows(CommandLine& line, const std::function<bool(uint32_t)>& windowExists) {
    switch (line.mode) {
        case Mode::Saver: {
            const char* variable = line.saverWindowVariable ? line.saverWindowVariable->c_str() : nullptr;
            if (const auto host = ChooseHostWindow(line.arguments, variable, windowExists)) line.saver.hostWindow = *host;
            break;
        }
        case Mode::Settings:
            break;
        case Mode::Preview:
            // A missing id goes to StrToInt as an empty string, which is no number either.
            line.saver.previewParent =
                static_cast<uint32_t>(StrToInt(line.arguments.size() > 1 ? line.arguments[1] : std::string()));
            break;
    }
}

}  // namespace orrin
