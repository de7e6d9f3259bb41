#include "app/host_window_choice.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace orrin {
namespace {

struct Case {
    std::vector<std::string> args;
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseHostWindow(c.args, c.environment), c.window)
            << (c.args.empty() ? "" : c.args[0]) << " / " << (c.environment ? c.environment : "(unset)");
    }
}

TEST(ChooseHostWindow, ACommandLineIdThatIsNoNumberIsAConversionError) {
    for (const auto& args : {std::vector<std::string>{"-window-id", "abc"}, std::vector<std::string>{"--window-id"}}) {
        EXPECT_THROW(ChooseHostWindow(args, "0x2a00007"), EConvertError);
    }
}

}  // namespace
}  // namespace orrin
