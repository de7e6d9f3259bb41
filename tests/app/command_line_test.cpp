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

// The line as start-up has it once the window system is there.
CommandLine Read(const std::vector<std::string>& args, const char* environment) {
    CommandLine line = ReadCommandLine(args, environment);
    FindWindows(line, Exists);
    return line;
}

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
        const CommandLine line = Read(c.args, c.environment);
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
        EXPECT_THROW(Read(args, nullptr), EConvertError) << args.back();
    EXPECT_THROW(Read({"-window-id", "0x2c00001"}, nullptr), EWindowError);
}

// Read before the window system starts, and never failing there: the
// toolkit's own options are left out before the mode is taken, and what
// tells which window system the run needs and whether anybody can answer a
// box is known from the line alone.
TEST(ReadCommandLine, TheToolkitsOptionsAreNotTheProgramsAndTheLineTellsWhatTheRunNeeds) {
    const struct {
        std::vector<std::string> args;
        const char* environment;
        Mode mode;
        std::vector<std::string> arguments;
        bool namesXDisplay, needsX, unattended;
    } cases[] = {
        {{"/s"}, nullptr, Mode::Saver, {"/s"}, false, false, false},
        {{"-display", ":5", "/p", "77"}, nullptr, Mode::Preview, {"/p", "77"}, true, true, false},
        {{"--display", ":5", "/c"}, nullptr, Mode::Settings, {"/c"}, true, true, false},
        {{"-platform", "xcb", "-reverse", "/c"}, nullptr, Mode::Settings, {"/c"}, false, false, false},
        {{"/s", "-style", "fusion", "--fps"}, nullptr, Mode::Saver, {"/s", "--fps"}, false, false, false},
        // A toolkit option with nothing after it is left to the program.
        {{"/c", "-display"}, nullptr, Mode::Settings, {"/c", "-display"}, false, false, false},
        {{"/p", "abc"}, nullptr, Mode::Preview, {"/p", "abc"}, false, true, false},
        {{"-window-id", "abc"}, nullptr, Mode::Saver, {"-window-id", "abc"}, false, true, true},
        {{"-root"}, "0x2a00007", Mode::Saver, {"-root"}, false, true, false},
        {{"/c"}, "0x2a00007", Mode::Settings, {"/c"}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : ""));
        const CommandLine line = ReadCommandLine(c.args, c.environment);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.arguments, c.arguments);
        EXPECT_EQ(line.namesXDisplay, c.namesXDisplay);
        EXPECT_EQ(line.NeedsX(), c.needsX);
        EXPECT_EQ(line.Unattended(), c.unattended);
    }
    // A daemon's window from the environment makes the run unattended once it is found.
    CommandLine line = ReadCommandLine({"-root"}, "0x2a00007");
    FindWindows(line, Exists);
    EXPECT_TRUE(line.Unattended());
}

}  // namespace
}  // namespace orrin
