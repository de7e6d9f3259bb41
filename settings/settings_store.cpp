#include "settings/settings_store.h"

#include <string>

#include "platform/core/exception.h"

namespace orrin {

std::unique_ptr<TRegistry> OpenSettingsKey() {
    auto registry = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
    registry->SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    registry->OpenKey(std::string(kSettingsKeyPath), true);  // a failed open shows in the reads and writes
    return registry;
}

void WriteSettings(TRegistry& registry, const SaverSettings& settings) {
    for (const auto& f : kSettingFields) registry.WriteInteger(std::string(f.name), settings.*(f.field));
}

SaverSettings LoadSettings() {
    const auto registry = OpenSettingsKey();  // released on every path
    SaverSettings settings;
    try {
        for (const auto& f : kSettingFields) settings.*(f.field) = registry->ReadInteger(std::string(f.name));
    } catch (const ERegistryException&) {
        // No partial repair: one bad value resets all eight, and they are written back.
        settings = DefaultSettings();
        WriteSettings(*registry, settings);
    }
    return settings;
}

}  // namespace orrin
