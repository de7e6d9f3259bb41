/*
 * Checks how the idle program's arguments become an action, a timeout and an error text. One table
 * drives ParseIdleOptions: rows without an error compare every listed field, and rows with one
 * look only at the message.
 */
#include "idle/options.h"

#include <gtest/gtest.h>

namespace orrin {
namespace {

using Action = IdleOptions::Action;

TEST(ParseIdleOptions, ActionsTimeoutsAndOneLineErrors) {
    const struct {
        // The program name is not part of the list.
        std::vector<std::string> args;
        Action action;
        // Stays at ten minutes, with an empty timeout_text, when no timeout is given.
        long long timeout_ms;
        const char* timeout_text;
        const char* error;  // a part of the message; "" for none
    } cases[] = {
        {{}, Action::Watch, 600'000, "", ""},
        {{"--timeout", "2s"}, Action::Watch, 2000, "2s", ""},
        {{"--timeout=5m"}, Action::Watch, 300'000, "5m", ""},
        {{"--timeout", "1", "--timeout", "3"}, Action::Watch, 3000, "3", ""},  // the later one wins
        {{"--autostart", "on", "--timeout", "5m"}, Action::AutostartOn, 300'000, "5m", ""},
        {{"--autostart=off"}, Action::AutostartOff, 600'000, "", ""},
        {{"--help"}, Action::Help, 600'000, "", ""},
        {{"--timeout"}, Action::Watch, 600'000, "", "--timeout needs a value"},
        {{"--timeout", "0"}, Action::Watch, 600'000, "", "bad --timeout 0"},
        {{"--timeout="}, Action::Watch, 600'000, "", "bad --timeout"},
        {{"--autostart", "yes"}, Action::Watch, 600'000, "", "bad --autostart yes"},
        {{"--autostart"}, Action::Watch, 600'000, "", "--autostart needs a value"},
        {{"/s"}, Action::Watch, 600'000, "", "unknown option /s"},
        {{"--time", "5"}, Action::Watch, 600'000, "", "unknown option --time"},
    };
    for (const auto& c : cases) {
        const IdleOptions options = ParseIdleOptions(c.args);
        const std::string where = ::testing::PrintToString(c.args);
        // True when the expected error is not the empty string.
        if (*c.error) {
            EXPECT_NE(options.error.find(c.error), std::string::npos) << where << ": " << options.error;
            // The message has to fit on one line.
            EXPECT_EQ(options.error.find('\n'), std::string::npos) << where;
            // Action and timeout are not compared after an error, so their values in those rows
            // carry no promise.
            continue;
        }
        EXPECT_EQ(options.error, "") << where;
        EXPECT_EQ(options.action, c.action) << where;
        EXPECT_EQ(options.timeout.count(), c.timeout_ms) << where;
        EXPECT_EQ(options.timeout_text, c.timeout_text) << where;
    }
}

}  // namespace
}  // namespace orrin
