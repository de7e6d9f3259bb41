#pragma once
// The settings store over the registry: one short-lived handle per load or store.

#include <memory>

#include "platform/storage/registry.h"
#include "settings/photo_settings.h"
#include "settings/saver_settings.h"

namespace orrin {

// A handle on the local machine's settings key, opened with creation and full
// access. A failed open is not reported: every read and write through the
// handle then fails.
std::unique_ptr<TRegistry> OpenSettingsKey();

// The stored settings; after any failed read, the defaults, which are then
// written back. Never fails: a store that can be read but not written gives
// what it holds, and a write-back that fails is reported once on standard
// error while the defaults serve.
SaverSettings LoadSettings();

// Writes the eight values in the fixed order and closes the key, which stores
// them as one replacement of the file. The first failing write (or the close,
// named after the first value) throws ERegistryWriteError
// "'<name>' の設定に失敗しました" with the reason; then none is stored.
void WriteSettings(TRegistry& registry, const SaverSettings& settings);

// Where the pictures come from, as stored. Never fails and writes nothing: a
// missing value is its default (the built-in pictures, fill, shuffle), and a
// value that cannot be used (another type, a number out of range, a folder
// that cannot be a path) is its default alone, said once on standard error.
PhotoSettings LoadPhotoSettings();

// The eight values, then the folder, the framing and the order, as one
// replacement of the file; fails as the other WriteSettings does.
void WriteSettings(TRegistry& registry, const SaverSettings& settings, const PhotoSettings& photos);

}  // namespace orrin
