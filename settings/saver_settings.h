#pragma once
// The eight persisted settings, declared once: each field with its registry
// value name, its default and, for the two speeds, the command-line option
// that overrides it for one saver run. The store reads and writes them in the
// table's order, and the dialog maps its controls through the same table.

#include <array>
#include <cstdint>
#include <string_view>

namespace orrin {

struct SaverSettings {
    int32_t Speed = 0;
    int32_t Speed2 = 0;
    int32_t Picture = 0;
    int32_t Picture2 = 0;
    int32_t Picture3 = 0;
    int32_t Count = 0;
    int32_t Count2 = 0;
    int32_t Count3 = 0;
    constexpr bool operator==(const SaverSettings&) const = default;
};

// `--name N` on saver mode's command line, N a whole number in low..high.
struct SettingOption {
    std::string_view name;  // empty: the field has no option of its own
    int32_t low = 0;
    int32_t high = 0;
};

struct SettingField {
    int32_t SaverSettings::*field;
    std::string_view name;  // registry value name, case as stored
    int32_t defaultValue;
    SettingOption option{};
};

// In the order of every read and write of the store.
inline constexpr std::array<SettingField, 8> kSettingFields{{
    {&SaverSettings::Speed, "Speed", 50, {"--switch-time", 0, 100}},
    {&SaverSettings::Speed2, "Speed2", 50, {"--fall-speed", 0, 100}},
    {&SaverSettings::Picture, "Picture", 1},
    {&SaverSettings::Count, "Count", 1},
    {&SaverSettings::Picture2, "Picture2", 1},
    {&SaverSettings::Count2, "Count2", 1},
    {&SaverSettings::Picture3, "Picture3", 1},
    {&SaverSettings::Count3, "Count3", 1},
}};

constexpr SaverSettings DefaultSettings() {
    SaverSettings s;
    for (const auto& f : kSettingFields) s.*(f.field) = f.defaultValue;
    return s;
}

inline constexpr std::string_view kSettingsKeyPath = "Software\\Veltrane\\ScreenSaver\\Orrin1";
// The folder under the user's configuration folder that holds the hive.
inline constexpr std::string_view kSettingsFolder = "veltrane";
// The name before each line the store writes on standard error.
inline constexpr std::string_view kProgramName = "orrin";

}  // namespace orrin
