/*
 * Checks the desktop entry that starts the idle program at login. The first test covers quoting of
 * a single Exec argument; the others write, replace and remove the entry inside a temporary
 * configuration folder, reading the results from disk.
 */
#include "idle/autostart.h"

#include <gtest/gtest.h>

#include "tests/temp_config_home.h"

namespace orrin {
namespace {

// What a desktop's launcher reads back: the entry's string escapes first,
// then Exec's quoting.
TEST(QuoteExecArgument, ReservedCharactersQuotedAndEscapedTwice) {
    // Quoting turns $ into \$, and the entry's string escaping then doubles the backslash; a lone
    // backslash thus ends up as four. A percent sign is doubled but needs no quotes, while an
    // empty argument needs them to exist at all.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/orrin-idle", "/usr/bin/orrin-idle"},
        {"5m", "5m"},
        {"/home/a b/orrin-idle", R"("/home/a b/orrin-idle")"},
        {"/opt/100%/orrin-idle", "/opt/100%%/orrin-idle"},
        {"/x/$HOME", R"("/x/\\$HOME")"},
        {R"(/x/a"b)", R"("/x/a\\"b")"},
        {R"(/x/a\b)", R"("/x/a\\\\b")"},
        {"", R"("")"},
    };
    for (const auto& [raw, quoted] : cases) EXPECT_EQ(QuoteExecArgument(raw), quoted) << raw;
}

TEST(Autostart, OnWritesTheEntryOffRemovesItTwiceHarmlessly) {
    test::TempConfigHome home;
    const auto entry = home.Path() / "autostart" / "orrin-idle.desktop";
    const AutostartResult on = WriteAutostart("/opt/my apps/orrin-idle", "5m");
    ASSERT_TRUE(on.ok) << on.message;
    const std::string text = test::ReadFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"/opt/my apps/orrin-idle\" --timeout 5m\n"), std::string::npos) << text;
    // No file with the .new suffix may remain beside the entry after a write.
    EXPECT_FALSE(std::filesystem::exists(entry.string() + ".new"));
    // Written again (another timeout): replaced, not appended.
    ASSERT_TRUE(WriteAutostart("/usr/bin/orrin-idle", "").ok);
    EXPECT_EQ(test::ReadFile(entry).find("--timeout"), std::string::npos);

    EXPECT_TRUE(RemoveAutostart().ok);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // With nothing left to remove, the call still reports success.
    const AutostartResult again = RemoveAutostart();
    EXPECT_TRUE(again.ok) << again.message;
}

TEST(Autostart, AFolderThatCannotBeMadeIsAFailureWithItsReason) {
    test::TempConfigHome home;
    // A file where the autostart folder would go.
    test::WriteFile(home.Path() / "autostart", "not a folder");
    const AutostartResult on = WriteAutostart("/usr/bin/orrin-idle", "");
    EXPECT_FALSE(on.ok);
    EXPECT_NE(on.message.find("autostart"), std::string::npos) << on.message;
}

}  // namespace
}  // namespace orrin
