#include "app/host_window_choice.h"

#include "platform/core/exception.h"
#include "platform/core/strings.h"

namespace orrin {

std::optional<uint32_t> ChooseHostWindow(const std::vector<std::string>& arguments, const char* environmentValue) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-window-id" || arguments[i] == "--window-id") {
            const std::string id = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
            return static_cast<uint32_t>(StrToInt(id));
        }
    }
    if (environmentValue && *environmentValue) {
        try {
            const auto id = static_cast<uint32_t>(StrToInt(environmentValue));
            if (id != 0) return id;
        } catch (const EConvertError&) {
        }
    }
    return std::nullopt;
}

}  // namespace orrin
