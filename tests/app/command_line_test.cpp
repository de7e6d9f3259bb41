#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "settings/layer_choice.h"

namespace orrin {
namespace {

TEST(SelectMode, SecondCharacterLowerCased) {
    const std::pair<const char*, Mode> cases[] = {
        {"", Mode::Saver},          {"/s", Mode::Saver},         {"-s", Mode::Saver},
        {"/S", Mode::Saver},        {"xs", Mode::Saver},         {"s", Mode::Saver},
        {"/c", Mode::Settings},     {"/C", Mode::Settings},      {"-c", Mode::Settings},
        {"/c:1234", Mode::Settings}, {"/config", Mode::Settings}, {"/settings", Mode::Saver},
        {"/p", Mode::Preview},      {"/P", Mode::Preview},       {"/preview", Mode::Preview},
        {"/p:1234", Mode::Preview}, {"/x", Mode::Saver},         {"c", Mode::Saver},
        {"/", Mode::Saver},         {"／ｃ", Mode::Saver},
    };
    for (const auto& [arg, mode] : cases) EXPECT_EQ(SelectMode(arg), mode) << arg;
    EXPECT_EQ(SelectMode(nullptr), Mode::Saver);
}

// Every id names a window but this one.
constexpr uint32_t kGone = 0x2c00001;
bool Exists(uint32_t id) { return id != kGone; }

// What the saver window is told, read in one pass: only the preview carries
// its host's window, only saver mode a daemon's window and option overrides.
TEST(ReadCommandLine, EachModeCarriesWhatItsWindowNeeds) {
    const SettingOverrides switchTimeZero{{.field = &SaverSettings::Speed, .value = 0}};
    const SettingOverrides largeNone{{.layer = &kLayerFields[0], .value = kLayerNone}};
    const struct {
        std::vector<std::string> args;
        const char* environment;
        Mode mode;
        bool preview;
        uint32_t parent, host;
        SettingOverrides overrides;
        size_t complaints;
        bool showFrameRate = false;
    } cases[] = {
        {{}, nullptr, Mode::Saver, false, 0, 0, {}, 0},
        {{"/s", "--switch-time", "0"}, nullptr, Mode::Saver, false, 0, 0, switchTimeZero, 0},
        {{"-root", "--large", "none", "--bogus"}, "0x2a00007", Mode::Saver, false, 0, 0x2a00007, largeNone, 1},
        {{"-window-id", "0x400001"}, "0x2a00007", Mode::Saver, false, 0, 0x400001, {}, 0},
        {{"/c:1234", "--switch-time", "0"}, "0x2a00007", Mode::Settings, false, 0, 0, {}, 0},
        {{"/p", "1234"}, nullptr, Mode::Preview, true, 1234, 0, {}, 0},
        {{"/P", "+00123", "--switch-time", "0"}, "0x2a00007", Mode::Preview, true, 123, 0, {}, 0},
        {{"/p", "0x10"}, nullptr, Mode::Preview, true, 16, 0, {}, 0},
        {{"-root", "--fps"}, nullptr, Mode::Saver, false, 0, 0, {}, 0, true},
        {{"/p", "1234", "--fps"}, nullptr, Mode::Preview, true, 1234, 0, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.args.empty() ? "(none)" : c.args[0]) << " "
                                          << (c.args.size() > 1 ? c.args[1] : ""));
        const CommandLine line = ReadCommandLine(c.args, c.environment, Exists);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.saver.previewMode, c.preview);
        EXPECT_EQ(line.saver.previewParent, c.parent);
        EXPECT_EQ(line.saver.hostWindow, c.host);
        EXPECT_EQ(line.saver.overrides, c.overrides);
        EXPECT_EQ(line.complaints.size(), c.complaints);
        EXPECT_EQ(line.saver.showFrameRate, c.showFrameRate);
    }
}

TEST(ReadCommandLine, AnUnusableHandleIsAnError) {
    for (const auto& args : {std::vector<std::string>{"/p"}, std::vector<std::string>{"/p", "abc"},
                             std::vector<std::string>{"/p:1234"}, std::vector<std::string>{"-window-id", "abc"}})
        EXPECT_THROW(ReadCommandLine(args, nullptr, Exists), EConvertError) << args.back();
    EXPECT_THROW(ReadCommandLine({"-window-id", "0x2c00001"}, nullptr, Exists), EWindowError);
}

}  // namespace
}  // namespace orrin
