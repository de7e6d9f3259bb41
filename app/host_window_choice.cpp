/*
 * Decides which window of another program the saver draws into. The first option naming a window
 * on the command line settles it, by a usable id or an error; only without one is the environment
 * value tried, and there a bad value just means no window.
 */
#include "app/host_window_choice.h"

#include <QtGlobal>
#include <algorithm>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/core/strings.h"

namespace orrin {
namespace {

bool IsWindowIdSwitch(const std::string& argument) { return argument == "-window-id" || argument == "--window-id"; }

// The id written after an equals sign, as every option may take its value.
std::optional<std::string> AttachedWindowId(const std::string& argument) {
    // An equals sign with nothing after it yields an empty string, not nullopt, so the option
    // still counts as naming a window.
    for (const std::string_view prefix : {"-window-id=", "--window-id="})
        if (argument.rfind(prefix, 0) == 0) return argument.substr(prefix.size());
    return std::nullopt;
}

bool NamesWindow(const std::string& argument) { return IsWindowIdSwitch(argument) || AttachedWindowId(argument); }

}  // namespace

bool HostWindowOnCommandLine(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), NamesWindow);
}

std::optional<uint32_t> ChooseHostWindow(const std::vector<std::string>& arguments, const char* environmentValue,
                                         const std::function<bool(uint32_t)>& windowExists) {
    const auto at = std::find_if(arguments.begin(), arguments.end(), NamesWindow);
    if (at != arguments.end()) {
        // An attached value wins; otherwise the next argument is the id, or an empty string at the
        // end of the list.
        const std::string id = AttachedWindowId(*at).value_or(at + 1 != arguments.end() ? *(at + 1) : std::string());
        const auto window = static_cast<uint32_t>(StrToInt(id));
        if (window == 0 || !windowExists(window)) throw EWindowError(QT_TRANSLATE_NOOP("orrin", "ウィンドウを作成できません"));
        return window;
    }
    if (environmentValue && *environmentValue) {
        // Only the conversion error is swallowed here; others reach the caller.
        try {
            const auto window = static_cast<uint32_t>(StrToInt(environmentValue));
            if (window != 0 && windowExists(window)) return window;
        } catch (const EConvertError&) {
        }
    }
    return std::nullopt;
}

}  // namespace orrin
