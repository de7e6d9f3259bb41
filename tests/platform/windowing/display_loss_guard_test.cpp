/*
 * Checks that a broken display connection is told from a live one, and that a guard turns the
 * process's end into exit status 0 only when the connection is gone. Socket pairs play the display
 * connection, and closing the far end plays the server's loss. The first test asks the predicate
 * directly. The death tests then end child processes by abort, exit and _exit with a guard alive,
 * and once by abort after the guard has been destroyed.
 */
#include "platform/windowing/display_loss_guard.h"

#include <gtest/gtest.h>
#include <QtGlobal>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace orrin {
namespace {

// Both ends of a connected pair: [0] stands for our connection, [1] for the server's.
struct Connection {
    std::array<int, 2> ends{-1, -1};
    Connection() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0); }
    ~Connection() {
        for (const int end : ends)
            if (end >= 0) close(end);
    }
    // Marks the end as closed, so that the destructor does not close the same descriptor number
    // twice.
    void ServerGoes() {
        close(ends[1]);
        ends[1] = -1;
    }
};

TEST(AServerHasGone, SeesOnlyAClosedOrMissingConnection) {
    struct Case {
        const char* what;
        bool serverGoes;
        bool unreadData;
        bool gone;
    };
    for (const Case c : {Case{"open", false, false, false}, Case{"open, an event waiting", false, true, false},
                         Case{"closed", true, false, true}, Case{"closed, its last event unread", true, true, true}}) {
        SCOPED_TRACE(c.what);
        Connection connection;
        // The byte has to be written before the far end closes. It stays readable afterwards, so
        // the last case has both data waiting and a closed peer, and must still count as gone.
        if (c.unreadData) {
            ASSERT_EQ(write(connection.ends[1], "e", 1), 1);
        }
        if (c.serverGoes) connection.ServerGoes();
        const int ours = connection.ends[0];
        EXPECT_EQ(AServerHasGone(std::span<const int>(&ours, 1)), c.gone);
    }
    // A negative descriptor counts as a lost connection, while an empty list has nothing to lose
    // and gives false.
    const int neverReached = -1;
    EXPECT_TRUE(AServerHasGone(std::span<const int>(&neverReached, 1)));
    EXPECT_FALSE(AServerHasGone({}));
}

using DisplayLossGuardDeathTest = ::testing::Test;

TEST_F(DisplayLossGuardDeathTest, TheToolkitsWaysOutEndWithZeroOnlyWhenTheServerHasGone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto abortWithin = [](bool serverGone) {
        Connection connection;
        if (serverGone) connection.ServerGoes();
        const int ours = connection.ends[0];
        // Still in force at the abort, which unwinds no stack and so runs no destructor.
        const DisplayLossGuard guard(std::span<const int>(&ours, 1));
        std::abort();
    };
    const auto exitWithin = [](bool serverGone) {
        Connection connection;
        if (serverGone) connection.ServerGoes();
        const int ours = connection.ends[0];
        const DisplayLossGuard guard(std::span<const int>(&ours, 1));
        std::exit(1);
    };
    // As Qt's Wayland platform leaves: a message, then _exit past every exit handler.
    const auto messageThenLeave = [](bool serverGone) {
        Connection connection;
        if (serverGone) connection.ServerGoes();
        const int ours = connection.ends[0];
        const DisplayLossGuard guard(std::span<const int>(&ours, 1));
        qWarning("The connection broke.");
        _exit(1);
    };
    EXPECT_EXIT(abortWithin(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(messageThenLeave(true), ::testing::ExitedWithCode(0), "The connection broke");
    EXPECT_EXIT(exitWithin(true), ::testing::ExitedWithCode(0), "");
    // With the far end open, each way out keeps its own result: SIGABRT, or status 1.
    EXPECT_EXIT(abortWithin(false), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(exitWithin(false), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(messageThenLeave(false), ::testing::ExitedWithCode(1), "The connection broke");
}

TEST_F(DisplayLossGuardDeathTest, GoneWithTheGuardAreItsHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto abortAfter = [] {
        {
            // Declared before the guard, so the guard is destroyed first, while the descriptor is
            // still open.
            Connection connection;
            connection.ServerGoes();
            const int ours = connection.ends[0];
            const DisplayLossGuard guard(std::span<const int>(&ours, 1));
        }
        std::abort();
    };
    EXPECT_EXIT(abortAfter(), ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace orrin
