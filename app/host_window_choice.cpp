#include "app/host_window_choice.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/core/strings.h"

namespace orrin {
namespace {

bool IsWindowIdSwitch(const std::string& argument) { return argument == "-window-id" || argument == "--window-id"; }

}  // namespace

bool HostWindowOnCommandLine(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), IsWindowIdSwitch);
}

std::optional<uint32_t> ChooseHostWindow(const std::vector<std::string>& arguments, const char* environmentValue,
                                         const std::function<bool(uint32_t)>& windowExists) {
    const auto at = std::find_if(arguments.begin(), arguments.end(), IsWindowIdSwitch);
    if (at != arguments.end()) {
        const std::string id = at + 1 != arguments.end() ? *(at + 1) : std::string();
        const auto window = static_cast<uint32_t>(StrToInt(id));
        if (window == 0 || !windowExists(window)) throw EWindowError("ウィンドウを作成できません");
        return window;
    }
    if (environmentValue && *environmentValue) {
        try {
            const auto window = static_cast<uint32_t>(StrToInt(environmentValue));
            if (window != 0 && windowExists(window)) return window;
        } catch (const EConvertError&) {
        }
    }
    return std::nullopt;
}

}  // namespace orrin
