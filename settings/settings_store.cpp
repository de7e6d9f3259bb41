#include "settings/settings_store.h"

#include <string>

namespace orrin {
namespace {

std::unique_ptr<TRegistry> OpenSettingsKey(uint32_t access) {
    // The store knows no program: every open says whose hive it is and who speaks of its trouble.
    SetRegistryHome(RegistryHome{std::string(kSettingsFolder), std::string(kProgramName)});
    auto registry = std::make_unique<TRegistry>(access);
    registry->SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    // A reader creates nothing: a missing key fails its reads like a missing value.
    const bool canCreate = (access & KEY_ALL_ACCESS) == KEY_ALL_ACCESS;
    registry->OpenKey(std::string(kSettingsKeyPath), canCreate);  // a failed open shows in the reads and writes
    return registry;
}

}  // namespace

std::unique_ptr<TRegistry> OpenSettingsKey() { return OpenSettingsKey(KEY_ALL_ACCESS); }

void WriteSettings(TRegistry& registry, const SaverSettings& settings) {
    for (const auto& f : kSettingFields) registry.WriteInteger(std::string(f.name), settings.*(f.field));
    // The eight go to the file together, so that two saves at once leave one set or the other.
    registry.CloseKey();
}

SaverSettings LoadSettings() {
    SaverSettings settings;
    try {
        // Reading needs no write access: a store the user may only read still gives its values.
        const auto reader = OpenSettingsKey(KEY_READ);
        for (const auto& f : kSettingFields) settings.*(f.field) = reader->ReadInteger(std::string(f.name));
        return settings;
    } catch (const ERegistryException&) {
    }
    // No partial repair: one bad value resets all eight, and they are written back.
    settings = DefaultSettings();
    try {
        WriteSettings(*OpenSettingsKey(KEY_ALL_ACCESS), settings);
    } catch (const ERegistryWriteError& e) {
        // The defaults serve all the same; the user hears why they are not kept.
        ReportRegistryTrouble("the default settings could not be stored: " + e.Reason());
    }
    return settings;
}

}  // namespace orrin
