#include "settings/settings_store.h"

#include <cstdlib>
#include <span>
#include <string>

#include "platform/storage/hive_file.h"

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

void WriteEight(TRegistry& registry, const SaverSettings& settings) {
    for (const auto& f : kSettingFields) registry.WriteInteger(std::string(f.name), settings.*(f.field));
}

// A value the last version never wrote is missing from its files: its
// default, without a word. One that is there but cannot be used is the
// user's or another program's doing: its default, and the user hears why.
template <class T, class Read>
T ReadPhotoValue(TRegistry& reader, std::string_view name, T fallback, std::string_view fallbackName, Read read) {
    const std::string value(name);
    if (!reader.ValueExists(value)) return fallback;
    Expected<T> got = read(reader, value);
    if (got) return *std::move(got);
    ReportRegistryTrouble("the stored " + value + " " + got.error().Message() + "; using " + std::string(fallbackName));
    return fallback;
}

Expected<std::string> ReadFolder(TRegistry& reader, const std::string& name) {
    std::string text;
    try {
        text = reader.ReadString(name);
    } catch (const ERegistryException&) {
        return Fail("is not a string");
    }
    auto path = FolderPath(text, std::getenv("HOME"));
    if (!path) return Fail("'" + Shown(text) + "' " + path.error().Message());
    return path;
}

template <class E>
Expected<E> ReadChoice(TRegistry& reader, const std::string& name, std::optional<E> (*fromNumber)(int32_t),
                       std::span<const std::string_view> names) {
    int32_t n = 0;
    try {
        n = reader.ReadInteger(name);
    } catch (const ERegistryException&) {
        return Fail("is not a number");
    }
    if (const auto choice = fromNumber(n)) return *choice;
    std::string choices;
    for (size_t i = 0; i < names.size(); ++i)
        choices += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::to_string(i) + " (" + std::string(names[i]) + ")";
    return Fail(std::to_string(n) + " is not " + choices);
}

}  // namespace

std::unique_ptr<TRegistry> OpenSettingsKey() { return OpenSettingsKey(KEY_ALL_ACCESS); }

void WriteSettings(TRegistry& registry, const SaverSettings& settings) {
    WriteEight(registry, settings);
    // The eight go to the file together, so that two saves at once leave one set or the other.
    registry.CloseKey();
}

void WriteSettings(TRegistry& registry, const SaverSettings& settings, const PhotoSettings& photos) {
    WriteEight(registry, settings);
    registry.WriteString(std::string(kPhotoFolderValue), photos.folder);
    registry.WriteInteger(std::string(kPhotoFramingValue), static_cast<int32_t>(photos.framing));
    registry.WriteInteger(std::string(kPhotoOrderValue), static_cast<int32_t>(photos.order));
    registry.CloseKey();
}

PhotoSettings LoadPhotoSettings() {
    PhotoSettings photos;
    const auto reader = OpenSettingsKey(KEY_READ);
    const auto framing = [](TRegistry& r, const std::string& name) {
        return ReadChoice<Framing>(r, name, FramingFromNumber, kFramingNames);
    };
    const auto order = [](TRegistry& r, const std::string& name) {
        return ReadChoice<PictureOrder>(r, name, PictureOrderFromNumber, kPictureOrderNames);
    };
    photos.folder = ReadPhotoValue<std::string>(*reader, kPhotoFolderValue, "", "the built-in pictures", ReadFolder);
    photos.framing = ReadPhotoValue(*reader, kPhotoFramingValue, Framing::Fill, kFramingNames[0], framing);
    photos.order = ReadPhotoValue(*reader, kPhotoOrderValue, PictureOrder::Shuffle, kPictureOrderNames[0], order);
    return photos;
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
