/*
 * Turns saver mode's argument list into override records plus one complaint line per refused
 * argument, without touching any settings itself. ReadSaverOptions walks the list once, recognises
 * each name through the lookup helpers and passes the value to ReadPhotoOption or Read, which
 * either store it or return a complaint. The ApplyOverrides functions then lay the records over
 * settings the caller has already loaded, so loading has to come first. ApplySaverOptions joins
 * both steps for the numbers and layers.
 */
#include "settings/saver_options.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/strings.h"
#include "platform/storage/hive_file.h"
#include "settings/layer_choice.h"

namespace orrin {
namespace {

// Arguments that screen-saver daemons pass and that other parts read.
bool IsDaemonFlag(const std::string& argument) { return argument == "-root"; }
// Here the ID is the following argument, so the reading loop has to skip two.
bool IsDaemonOptionWithValue(const std::string& argument) {
    return argument == "-window-id" || argument == "--window-id";
}
bool IsDaemonOptionWithItsValue(const std::string& argument) {
    return argument.rfind("-window-id=", 0) == 0 || argument.rfind("--window-id=", 0) == 0;
}

// A whole number as the options are documented: decimal digits after an
// optional sign, nothing else (no blanks, no hexadecimal).
std::optional<int64_t> DecimalNumber(const std::string& text) {
    // A lone "-" or "+" is not counted as a sign, so it reaches the loop and fails there as a
    // non-digit.
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Only an empty text ends here; without this it would read as 0.
    if (i == text.size()) return std::nullopt;
    int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
        // At the cap the next step gives at most 2^32 * 10 + 9, which fits easily, so a number of
        // any length can be read through to its last character.
        if (n > (int64_t{1} << 32)) n = int64_t{1} << 32;  // far out of every range; no overflow
    }
    return text[0] == '-' ? -n : n;
}

// Most rows of the table have an empty option name, so without the emptiness test an empty
// argument would match the first of them. The pointer refers to the constant table and stays valid
// in the overrides.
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

// Cut short and with its control bytes escaped: a complaint stays one line.
std::string Quoted(const std::string& text) { return "'" + Shown(text) + "'"; }

std::string RangeText(const SettingField& f) {
    return std::to_string(f.option.low) + " to " + std::to_string(f.option.high);
}

template <size_t N>
std::string ChoiceList(const std::array<std::string_view, N>& names) {
    std::string list;
    for (const auto name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}
std::string ChoiceList() { return ChoiceList(kLayerChoiceNames); }

// The options of where the pictures come from, each with what a missing value lacks.
constexpr std::string_view kPicturesOption = "--pictures";
constexpr std::string_view kFramingOption = "--framing";
constexpr std::string_view kOrderOption = "--order";
bool IsPhotoOption(std::string_view name) {
    return name == kPicturesOption || name == kFramingOption || name == kOrderOption;
}
std::string PhotoValueText(std::string_view name) {
    if (name == kFramingOption) return ChoiceList(kFramingNames);
    if (name == kOrderOption) return ChoiceList(kPictureOrderNames);
    return "a folder";
}

// A folder named on the command line is taken from where the program was
// started, as a shell user means it; the folder itself is not looked at here.
Expected<std::string> FolderArgument(const std::string& value) {
    // This has to come first: front() below must not be called on an empty string.
    if (value.empty()) return Fail("is no folder");
    // Only "~" alone or before a slash means the home folder. Something like "~x/pics" goes on as
    // a relative name.
    if (value.front() == '/' || value == "~" || value.starts_with("~/")) return FolderPath(value, std::getenv("HOME"));
    std::error_code error;
    // The overload with an error code reports a failure, such as an unreadable current folder,
    // instead of throwing. Started in /tmp, "pics" becomes /tmp/pics.
    const auto absolute = std::filesystem::absolute(value, error);
    if (error) return Fail("cannot be made a full path: " + error.message());
    return FolderPath(absolute.string(), nullptr);
}

// Returns nothing on success and the complaint otherwise. The last branch takes any other name as
// --order, so callers check IsPhotoOption first.
std::optional<std::string> ReadPhotoOption(PhotoOverrides& photos, std::string_view name, const std::string& value) {
    const std::string given = std::string(name) + " " + Quoted(value);
    if (name == kPicturesOption) {
        auto folder = FolderArgument(value);
        if (!folder) return given + " " + folder.error().Message() + "; the stored folder holds";
        photos.folder = *std::move(folder);
    } else if (name == kFramingOption) {
        // Stored before it is tested, so a bad value also clears an earlier good --framing and the
        // stored one really does hold. --order works the same way.
        photos.framing = FramingNamed(value);
        if (!photos.framing) return given + ": not one of " + PhotoValueText(name) + "; the stored framing holds";
    } else {
        photos.order = PictureOrderNamed(value);
        if (!photos.order) return given + ": not one of " + PhotoValueText(name) + "; the stored order holds";
    }
    return std::nullopt;
}

// Reads one option's value; returns the complaint when the value cannot be used.
std::optional<std::string> Read(SettingOverrides& overrides, const std::string& name, const std::string& value) {
    if (const SettingField* f = NumberOption(name)) {
        // The range is checked on the 64-bit number, before the cast could cut it down. For
        // --switch-time, 100 and "-0" pass, while 101 and "-1" are refused.
        if (const auto n = DecimalNumber(value); n && *n >= f->option.low && *n <= f->option.high) {
            overrides.push_back({.field = f->field, .value = static_cast<int32_t>(*n)});
            return std::nullopt;
        }
        return name + " " + Quoted(value) + ": not a whole number from " + RangeText(*f) + "; the stored " +
               std::string(f->name) + " holds";
    }
    // Not null as long as the caller has already ruled out unknown names, the picture options and
    // --fps.
    const LayerFields* layer = LayerOption(name);
    for (size_t i = 0; i < kLayerChoiceNames.size(); ++i) {
        if (value == kLayerChoiceNames[i]) {
            // The position in kLayerChoiceNames is itself the value, so reordering those names
            // changes what an option sets.
            overrides.push_back({.layer = layer, .value = static_cast<int32_t>(i)});
            return std::nullopt;
        }
    }
    return name + " " + Quoted(value) + ": not one of " + ChoiceList() + "; the stored layer holds";
}

// The one option without a value.
constexpr std::string_view kFrameRateOption = "--fps";

// A new option must be known here as well as to the function that reads its value, or it is
// reported as unknown.
bool IsOption(const std::string& name) {
    return NumberOption(name) || LayerOption(name) || IsPhotoOption(name) || name == kFrameRateOption;
}

}  // namespace

SaverOptions ReadSaverOptions(const std::vector<std::string>& arguments) {
    SaverOptions options;
    std::vector<std::string>& complaints = options.complaints;
    // A single dash does not stop a value: "-5" is taken and then refused by the range check, so
    // the complaint can quote it.
    const auto takesNoValue = [](const std::string& next) {
        return next.rfind("--", 0) == 0 || IsDaemonFlag(next) || IsDaemonOptionWithValue(next) ||
               IsDaemonOptionWithItsValue(next);
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (IsDaemonFlag(argument) || IsDaemonOptionWithItsValue(argument)) continue;
        if (IsDaemonOptionWithValue(argument)) {
            // Skips the ID unread. If the ID is missing, the index just passes the end and the
            // loop stops.
            ++i;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        // Only the first "=" splits, so --pictures=/a=b names the folder /a=b. With --pictures=
        // the value is present but empty, and the next argument is left alone.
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
                // Passes over the value too, or "none" in a leading `--large none` would draw a
                // second complaint as an unknown option.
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
            const std::string expected = f ? RangeText(*f) : IsPhotoOption(name) ? PhotoValueText(name) : ChoiceList();
            complaints.push_back(name + " needs a value (" + expected + "); the stored setting holds");
            continue;
        }
        auto complaint = IsPhotoOption(name) ? ReadPhotoOption(options.photos, name, *value)
                                             : Read(options.overrides, name, *value);
        if (complaint) complaints.push_back(std::move(*complaint));
    }
    return options;
}

void ApplyOverrides(SaverSettings& settings, const SettingOverrides& overrides) {
    for (const SettingOverride& o : overrides) {
        // Each record sets either field or layer; one with neither would dereference a null
        // pointer here.
        if (o.field) settings.*(o.field) = o.value;
        else StoreLayerChoice(settings, *o.layer, o.value);
    }
}

void ApplyOverrides(PhotoSettings& photos, const PhotoOverrides& overrides) {
    if (overrides.folder) photos.folder = *overrides.folder;
    if (overrides.framing) photos.framing = *overrides.framing;
    if (overrides.order) photos.order = *overrides.order;
}

// Picture options and --fps are read and can add complaints, but their values are not handed on. A
// caller that needs them uses ReadSaverOptions.
std::vector<std::string> ApplySaverOptions(SaverSettings& settings, const std::vector<std::string>& arguments) {
    SaverOptions options = ReadSaverOptions(arguments);
    ApplyOverrides(settings, options.overrides);
    // A member of a local is not moved on return by itself; without std::move the list would be
    // copied.
    return std::move(options.complaints);
}

}  // namespace orrin
