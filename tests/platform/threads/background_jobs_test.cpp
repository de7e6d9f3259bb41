// The background jobs built on the worker pool, whose ends reach the
// user-interface thread through its event loop.

#include "platform/threads/background_jobs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orrin {
namespace {

// Runs the event loop until `done` or ten seconds.
template <class Done>
bool SpinUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Gives the workers time to run, as processEvents may return at once when nothing is
        // pending.
        QThread::msleep(1);
    }
    // Asked once more, so a result that came in at the time limit still counts.
    return done();
}

// Always runs the full time, for tests showing that something does not happen.
void RunEventLoopFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(BackgroundJobsTest, JobsStartFromTheEventLoopAndTheirEndsAreToldThere) {
    BackgroundJobs jobs;
    std::atomic<int> ran{0};
    std::vector<Qt::HANDLE> toldOn;
    // Needs no lock, because the ends are told on the thread that runs the event loop; the loop
    // over toldOn checks just that.
    jobs.OnEnded = [&] { toldOn.push_back(QThread::currentThreadId()); };
    jobs.Start([&] { ran.fetch_add(1); });
    jobs.Start([&] {
        ran.fetch_add(1);
        throw std::runtime_error("second job failed");
    });
    // Sleeping does not run the event loop, so neither job may have reached a worker by the end of
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ran.load(), 0) << "handed over before the event loop ran";
    EXPECT_FALSE(jobs.Ended(0));
    ASSERT_TRUE(SpinUntil([&] { return toldOn.size() == 2; }));
    EXPECT_EQ(ran.load(), 2);
    for (const Qt::HANDLE thread : toldOn) EXPECT_EQ(thread, QThread::currentThreadId());
    ASSERT_TRUE(jobs.Ended(0) && jobs.Ended(1));
    EXPECT_NO_THROW(jobs.Rethrow(0));
    // The exception is kept with its job: job 1 throws it here, while job 0 stays unaffected.
    EXPECT_THROW(jobs.Rethrow(1), std::runtime_error);
}

// Each end is told only once the job's result is there to be read.
TEST(BackgroundJobsTest, WhenAnEndIsToldThatJobHasEnded) {
    BackgroundJobs jobs;
    constexpr size_t kJobs = 1000;
    size_t told = 0;
    bool early = false;
    jobs.OnEnded = [&] {
        ++told;
        size_t ended = 0;
        for (size_t i = 0; i < jobs.Count(); ++i) ended += jobs.Ended(i);
        // At the nth telling at least n jobs must have ended. A third telling with only two ended
        // jobs would set early, which then stays set.
        early = early || ended < told;
    };
    for (size_t j = 0; j < kJobs; ++j) jobs.Start([] {});
    ASSERT_TRUE(SpinUntil([&] { return told == kJobs; }));
    EXPECT_FALSE(early) << "an end was told before its job had ended";
}

TEST(BackgroundJobsTest, WaitingHandsTheJobsOverAtOnce) {
    BackgroundJobs jobs;
    std::atomic<int> ran{0};
    for (int j = 0; j < 3; ++j) jobs.Start([&] { ran.fetch_add(1); });
    // No event loop runs in this test, so the wait itself has to hand the jobs over. Job 2 may end
    // before the others, hence the waits for 0 and 1 before counting.
    jobs.Wait(2);
    EXPECT_TRUE(jobs.Ended(2));
    jobs.Wait(0);
    jobs.Wait(1);
    EXPECT_EQ(ran.load(), 3);
}

TEST(BackgroundJobsTest, AfterCancelNoJobStartsAndNoEndIsTold) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "jobs on the workers" : "jobs not handed over yet");
        BackgroundJobs jobs;
        int told = 0;
        jobs.OnEnded = [&] { ++told; };
        std::atomic<int> ran{0};
        jobs.Start([&] { ran.fetch_add(1); });
        if (handedOver) jobs.Wait(0);  // ended, its end posted but not yet delivered
        for (int j = 0; j < 5; ++j) jobs.Start([&] { ran.fetch_add(1); });
        jobs.Cancel();
        const int ranByThen = ran.load();
        EXPECT_EQ(jobs.Count(), 0u);
        RunEventLoopFor(100);  // where a hand-over or an end would be delivered
        EXPECT_EQ(ran.load(), ranByThen);
        // With the hand-over only job 0 ran, inside Wait. The five started after it still needed
        // the event loop, which did not run before Cancel, so the count is 1, and 0 in the other
        // round.
        EXPECT_EQ(ranByThen, handedOver ? 1 : 0);
        EXPECT_EQ(told, 0);
    }
}

}  // namespace
}  // namespace orrin
