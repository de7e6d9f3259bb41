#include "settings/saver_options.h"

#include <optional>

#include "platform/core/strings.h"
#include "settings/layer_choice.h"

namespace orrin {
namespace {

// Arguments that screen-saver daemons pass and that other parts read.
bool IsDaemonFlag(const std::string& argument) { return argument == "-root"; }
bool IsDaemonOptionWithValue(const std::string& argument) {
    return argument == "-window-id" || argument == "--window-id";
}
bool IsDaemonOptionWithItsValue(const std::string& argument) {
    return argument.rfind("-window-id=", 0) == 0 || argument.rfind("--window-id=", 0) == 0;
}

// A whole number as the options are documented: decimal digits after an
// optional sign, nothing else (no blanks, no hexadecimal).
std::optional<int64_t> DecimalNumber(const std::string& text) {
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
        if (n > (int64_t{1} << 32)) n = int64_t{1} << 32;  // far out of every range; no overflow
    }
    return text[0] == '-' ? -n : n;
}

const SettingField* NumberOption(std::string_view name) {
    for (const auto& f : kSettingFields)
        if (!f.option.name.empty() && f.option.name == name) return &f;
    return nullptr;
}

const LayerFields* LayerOption(std::string_view name) {
    for (const auto& layer : kLayerFields)
        if (layer.option == name) return &layer;
    return nullptr;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string RangeText(const SettingField& f) {
    return std::to_string(f.option.low) + " to " + std::to_string(f.option.high);
}

std::string ChoiceList() {
    std::string list;
    for (const auto name : kLayerChoiceNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Reads one option's value; returns the complaint when the value cannot be used.
std::optional<std::string> Read(SettingOverrides& overrides, const std::string& name, const std::string& value) {
    if (const SettingField* f = NumberOption(name)) {
        if (const auto n = DecimalNumber(value); n && *n >= f->option.low && *n <= f->option.high) {
            overrides.push_back({.field = f->field, .value = static_cast<int32_t>(*n)});
            return std::nullopt;
        }
        return name + " " + Quoted(value) + ": not a whole number from " + RangeText(*f) + "; the stored " +
               std::string(f->name) + " holds";
    }
    const LayerFields* layer = LayerOption(name);
    for (size_t i = 0; i < kLayerChoiceNames.size(); ++i) {
        if (value == kLayerChoiceNames[i]) {
            overrides.push_back({.layer = layer, .value = static_cast<int32_t>(i)});
            return std::nullopt;
        }
    }
    return name + " " + Quoted(value) + ": not one of " + ChoiceList() + "; the stored layer holds";
}

// The one option without a value.
constexpr std::string_view kFrameRateOption = "--fps";

bool IsOption(const std::string& name) { return NumberOption(name) || LayerOption(name) || name == kFrameRateOption; }

}  // namespace

SaverOptions ReadSaverOptions(const std::vector<std::string>& arguments) {
    SaverOptions options;
    std::vector<std::string>& complaints = options.complaints;
    const auto takesNoValue = [](const std::string& next) {
        return next.rfind("--", 0) == 0 || IsDaemonFlag(next) || IsDaemonOptionWithValue(next) ||
               IsDaemonOptionWithItsValue(next);
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (IsDaemonFlag(argument) || IsDaemonOptionWithItsValue(argument)) continue;
        if (IsDaemonOptionWithValue(argument)) {
            ++i;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (i == 0) {
            // The first argument picks the mode and nothing else, even when it looks like an option.
            if (IsOption(name)) {
                const bool flag = name == kFrameRateOption;
                complaints.push_back(name + " as the first argument only picks the mode; put options after it, as in: orrin -root " +
                                     name + (flag ? "" : " ..."));
                if (!flag && !value && arguments.size() > 1 && !takesNoValue(arguments[1])) ++i;
            }
            continue;
        }
        if (!IsOption(name)) {
            complaints.push_back("unknown option " + Quoted(argument) + " ignored");
            continue;
        }
        if (name == kFrameRateOption) {
            if (value) complaints.push_back(name + " takes no value; " + Quoted(argument) + " ignored");
            else options.showFrameRate = true;
            continue;
        }
        // A value is never taken from the next option: `--large --small none` lacks one.
        if (!value && i + 1 < arguments.size() && !takesNoValue(arguments[i + 1])) value = arguments[++i];
        if (!value) {
            const SettingField* f = NumberOption(name);
            const std::string expected = f ? RangeText(*f) : ChoiceList();
            complaints.push_back(name + " needs a value (" + expected + "); the stored setting holds");
            continue;
        }
        if (auto complaint = Read(options.overrides, name, *value)) complaints.push_back(std::move(*complaint));
    }
    return options;
}

void ApplyOverrides(SaverSettings& settings, const SettingOverrides& overrides) {
    for (const SettingOverride& o : overrides) {
        if (o.field) settings.*(o.field) = o.value;
        else StoreLayerChoice(settings, *o.layer, o.value);
    }
}

std::vector<std::string> ApplySaverOptions(SaverSettings& settings, const std::vector<std::string>& arguments) {
    SaverOptions options = ReadSaverOptions(arguments);
    ApplyOverrides(settings, options.overrides);
    return std::move(options.complaints);
}

}  // namespace orrin
