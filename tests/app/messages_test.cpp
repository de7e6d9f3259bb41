/*
 * Checks that messages are translated according to the locale given to SelectLanguage. The first
 * test runs the whole message table through TranslateMessage under each locale; the second sends
 * messages through Application and captures the box text with a hook. The selected language is
 * shared state that outlasts a call, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/exception.h"
#include "platform/core/translation.h"
#include "platform/forms/application.h"
#include "saver/messages.h"
#include "settings/Setting.h"

namespace orrin {
namespace {

// Every message the program shows, as the box or the error line gets it, in
// the originals and in English. The step codes are no words; they stay.
struct Message {
    std::string original, english;
};
// Text between quotes is carried over unchanged, even when empty, and so is whatever follows the
// line break in the settings row. The last row shows that an unknown text comes back as it was.
const Message kMessages[] = {
    {kInitFailed, "Initialisation failed"},
    {kNoDirectX, "The display cannot be used in the way the saver needs"},
    {"ウィンドウを作成できません", "Cannot create the window"},
    {"ディスプレイを開けません", "Cannot open the display"},
    {kPictureSurfaceRefused, "step020"},
    {kBackgroundFailed, "step031"},
    {"'abc' は整数ではありません", "'abc' is not a whole number"},
    {"'' は整数ではありません", "'' is not a whole number"},
    {"'Speed' の取得に失敗しました", "Cannot read the setting 'Speed'"},
    {"'Count3' のデータ型が不正です", "The setting 'Count3' has the wrong type"},
    {"'Speed2' の設定に失敗しました", "Cannot write the setting 'Speed2'"},
    {std::string(kSettingsNotSaved) + "\n/home/u/.config: Permission denied",
     "The settings could not be saved.\n/home/u/.config: Permission denied"},
    {"not a message of ours", "not a message of ours"},
};

class MessagesTest : public ::testing::Test {
protected:
    // Under "C" the originals are shown, so no test inherits English from the one before.
    void TearDown() override { SelectLanguage("C"); }
};

TEST_F(MessagesTest, EnglishUnderEnglishLocalesTheOriginalsElsewhere) {
    // The flag says whether English is expected; a bare "en" is enough, while "C.UTF-8" keeps the
    // originals.
    const std::pair<const char*, bool> locales[] = {
        {"en_US.UTF-8", true}, {"en_GB", true}, {"en", true},         {"C", false},
        {"C.UTF-8", false},    {"POSIX", false}, {"ja_JP.UTF-8", false}, {"de_DE.UTF-8", false},
    };
    for (const auto& [locale, english] : locales) {
        SelectLanguage(locale);
        for (const auto& m : kMessages)
            EXPECT_EQ(TranslateMessage(m.original), english ? m.english : m.original) << locale << ": " << m.original;
    }
}

// The error box's full stop follows the translated text.
TEST_F(MessagesTest, TheErrorBoxShowsTheTranslationWithItsFullStop) {
    std::vector<std::string> boxes;
    Application().SetMessageBoxHook([&](MessageBoxKind, const std::string&, const std::string& t) { boxes.push_back(t); });
    SelectLanguage("en_US.UTF-8");
    Application().ShowException(EConvertError("'x1' は整数ではありません"));
    Application().ShowMessage(kInitFailed);
    // The same exception again, so that only the language differs; the full stop is added to the
    // original too.
    SelectLanguage("C");
    Application().ShowException(EConvertError("'x1' は整数ではありません"));
    // The hook refers to the local vector boxes and must not outlive it.
    Application().SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"'x1' is not a whole number.", "Initialisation failed",
                                               "'x1' は整数ではありません."}));
}

}  // namespace
}  // namespace orrin
