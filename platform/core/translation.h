#pragma once
// The user's language for what the program says. The texts in the code are
// the Japanese originals; a translation built into the program from the .ts
// files under translations/ is chosen by the locale of messages (LC_ALL,
// LC_MESSAGES, LANG, then LANGUAGE's list). The C and POSIX locales keep the
// originals, as programs that are not translated at all would.

#include <string>

namespace orrin {

// The context of the program's messages in the translation files.
inline constexpr char kMessageContext[] = "orrin";

// Chooses the translation for a locale name such as "en_GB.UTF-8"; "C",
// "POSIX" or a language without a translation keep the originals. Without a
// call, the first lookup chooses by the environment.
void SelectLanguage(const std::string& localeName);

// `source` (UTF-8) in the chosen language, or itself where there is no translation.
[[nodiscard]] std::string Translate(const char* context, const std::string& source);

// A message as it is shown: each line translated on its own; a line made from
// one of the program's patterns and a name is translated by its pattern.
[[nodiscard]] std::string TranslateMessage(const std::string& message);

}  // namespace orrin
