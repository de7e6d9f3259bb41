/*
 * Checks how a host window id is picked from the command line and an environment value, with
 * Exists as the window lookup. The first test is a table of choices that end in an id or in none.
 * The second gives command lines with an unusable id and expects an exception, although the
 * environment holds a good one.
 */
#include "app/host_window_choice.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace orrin {
namespace {

// Every id names a window but this one, a window that has gone.
constexpr uint32_t kGone = 0x2c00001;
// Answers true for 0 as well, so the refusals of 0 below come from ChooseHostWindow itself.
bool Exists(uint32_t id) { return id != kGone; }

struct Case {
    std::vector<std::string> args;
    // nullptr is an unset variable, which the table keeps apart from a set but empty one.
    const char* environment;
    std::optional<uint32_t> window;
};

TEST(ChooseHostWindow, CommandLineWinsOverTheEnvironment) {
    const Case cases[] = {
        {{}, nullptr, std::nullopt},
        {{"/s"}, nullptr, std::nullopt},
        {{"-root"}, nullptr, std::nullopt},
        {{"-root"}, "0x2a00007", 0x2a00007},
        {{"--root"}, "44040199", 44040199},
        {{}, "0x2a00007", 0x2a00007},
        {{"-window-id", "0x400001"}, nullptr, 0x400001},
        {{"--window-id", "4194305"}, nullptr, 4194305},
        {{"-window-id", "0x400001"}, "0x2a00007", 0x400001},
        {{"/s", "--window-id", "$10"}, "0x2a00007", 16},
        {{"-root"}, "not a window", std::nullopt},  // an unusable environment value: full screen
        {{"-root"}, "", std::nullopt},
        {{"-root"}, "0", std::nullopt},
        {{"-root"}, "0x2c00001", std::nullopt},  // a stale value left by a daemon: full screen
        {{"-window-id", "0x400001"}, "0x2c00001", 0x400001},
        {{"/s", "--window-id=0x400001"}, "0x2a00007", 0x400001},
        {{"-root", "-window-id=4194305", "--large", "few"}, nullptr, 4194305},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseHostWindow(c.args, c.environment, Exists), c.window)
            << (c.args.empty() ? "" : c.args[0]) << " / " << (c.environment ? c.environment : "(unset)");
    }
}

TEST(ChooseHostWindow, AnUnusableCommandLineIdIsAnError) {
    for (const auto& args : {std::vector<std::string>{"-window-id", "abc"}, std::vector<std::string>{"--window-id"},
                             std::vector<std::string>{"--window-id="}}) {
        EXPECT_THROW(ChooseHostWindow(args, "0x2a00007", Exists), EConvertError);
        // The option counts as present even when its value is missing or malformed.
        EXPECT_TRUE(HostWindowOnCommandLine(args));
    }
    // These parse as numbers but name no usable window, hence the other exception type.
    for (const auto& args : {std::vector<std::string>{"-window-id", "0x2c00001"}, std::vector<std::string>{"-window-id", "0"}}) {
        EXPECT_THROW(ChooseHostWindow(args, "0x2a00007", Exists), EWindowError) << args[1];
    }
    EXPECT_FALSE(HostWindowOnCommandLine({"-root", "/s"}));
}

}  // namespace
}  // namespace orrin
