/*
 * Writes to the environment succeed until CloseEnvironmentToWrites is called; after that a write
 * ends the process with a message naming the variable.
 */
#include "platform/core/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orrin {
namespace {

TEST(SetEnvironment, WritesUntilTheFirstThreadThenEndsTheProgram) {
    ASSERT_TRUE(SetEnvironment("ORRIN_ENVIRONMENT_TEST", "before"));
    EXPECT_EQ(std::string(std::getenv("ORRIN_ENVIRONMENT_TEST")), "before");
    // This style runs the death test in a re-executed binary, not a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CloseEnvironmentToWrites();
            (void)SetEnvironment("ORRIN_ENVIRONMENT_TEST", "after");
        },
        "orrin: ORRIN_ENVIRONMENT_TEST written to the environment after a thread started");
}

}  // namespace
}  // namespace orrin
