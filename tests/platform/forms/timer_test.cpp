/*
 * Runs TTimer against a real Qt event loop and compares the millisecond clock with QElapsedTimer.
 * TicksWithin installs a counting handler and pumps events for a span, so ticks are delivered only
 * while it runs. The expectations are loose bounds, since exact tick counts depend on the
 * machine's load.
 */
#include "platform/forms/timer.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

int TicksWithin(TTimer& timer, int milliseconds) {
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return ticks;
}

TEST(TTimer, AnIntervalOfZeroOrBelowNeverTicks) {
    for (int32_t interval : {0, -5000}) {
        TTimer t;
        t.SetInterval(interval);
        t.SetEnabled(true);
        EXPECT_FALSE(t.Running());
        EXPECT_EQ(TicksWithin(t, 30), 0);
    }
}

TEST(TTimer, TicksWhileEnabledOnly) {
    TTimer t;
    t.SetEnabled(false);
    t.SetInterval(5);
    EXPECT_EQ(TicksWithin(t, 30), 0);
    t.SetEnabled(true);
    EXPECT_GT(TicksWithin(t, 60), 0);
}

TEST(TTimer, TimeSpentStoppedDoesNotCount) {
    test::StartApplicationRun();  // installs the resume handler
    TTimer t;
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
    MarkAwake();
    usleep(300 * 1000);  // as if stopped: the event loop does not run
    raise(SIGCONT);      // resumed: the 300 ms were spent stopped
    // Had the stop counted, 300 ms would already exceed the interval of 200. Without it, 120 ms is
    // too short, and the next 200 ms bring the total to 320.
    EXPECT_EQ(TicksWithin(t, 120), 0);
    EXPECT_GE(TicksWithin(t, 200), 1);
}

TEST(Clock, CountsMillisecondsForward) {
    const uint32_t a = timeGetTime();
    QElapsedTimer c;
    c.start();
    while (c.elapsed() < 20) {
    }
    const uint32_t elapsed = timeGetTime() - a;  // unsigned: survives the wrap
    // One less than 20, because the two clocks may cut off fractions of a millisecond differently.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 1000u);
}

}  // namespace
}  // namespace orrin
