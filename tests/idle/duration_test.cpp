/*
 * Checks that ParseDuration accepts a whole number with an optional s, m or h, where no unit means
 * seconds, and refuses everything else in the table.
 */
#include "idle/duration.h"

#include <gtest/gtest.h>

namespace orrin {
namespace {

using std::chrono::milliseconds;

TEST(ParseDuration, SecondsMinutesHoursAndNothingElse) {
    const struct {
        const char* text;
        long long ms;  // 0: refused
    } cases[] = {
        {"600", 600'000},  {"600s", 600'000}, {"10m", 600'000},   {"1h", 3'600'000}, {"1", 1000},
        {"007", 7000},     {"2s", 2000},      {"4294967", 4'294'967'000},  // the largest count of ms
        
        {"1194h", 0},      {"99999999999999999999999", 0}, {"18446744073709551617s", 0},
        {"0", 0},          {"0m", 0},         {"", 0},            {"s", 0},          {"m", 0},
        {"-5", 0},         {"+5", 0},         {"1.5m", 0},        {"10 m", 0},       {" 10", 0},
        {"10ms", 0},       {"10M", 0},        {"10d", 0},         {"1e3", 0},        {"10mm", 0},
    };
    // 1194h would be 4,298,400,000 ms, beyond the 32-bit limit of 4,294,967,295. The 20-digit
    // count is 2^64 + 1, which would pass as 1 if the sum wrapped.
    for (const auto& [text, ms] : cases) {
        const auto parsed = ParseDuration(text);
        if (ms == 0) {
            EXPECT_FALSE(parsed) << text;
        } else {
            ASSERT_TRUE(parsed) << text;
            EXPECT_EQ(parsed->count(), ms) << text;
        }
    }
}

}  // namespace
}  // namespace orrin
