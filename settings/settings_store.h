#pragma once
// The settings store over the registry: one short-lived handle per load or store.

#include <memory>

#include "platform/storage/registry.h"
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

// Writes the eight values in the fixed order; the first failing write throws
// ERegistryWriteError "'<name>' の設定に失敗しました" with the reason, and the
// values after it are not written.
void WriteSettings(TRegistry& registry, const SaverSettings& settings);

}  // namespace orrin
