// The worker pool: every piece of work done once, failures carried back to
// whoever waits, a loop inside a job that does not wait for itself, and no
// job running once the pool is gone. Then the background jobs built on it,
// whose ends reach the user-interface thread through its event loop.

#include "platform/core/worker_pool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/background_jobs.h"

namespace orrin {
namespace {

TEST(WorkerPoolTest, EveryIndexAndEveryJobRunsExactlyOnce) {
    // One worker, two and five: the counts below then include loops with fewer indices than
    // workers and loops with far more.
    for (const int32_t threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        for (const int32_t count : {0, 1, 2, 7, 1000}) {
            // One counter for each index, so a skipped index shows as 0 and a repeated one as 2.
            // With a count of 0 the body must not be called, since there is no element to touch.
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            pool.ParallelFor(count, [&](int32_t i) { runs[static_cast<size_t>(i)].fetch_add(1); });
            for (int32_t i = 0; i < count; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1) << count << ": " << i;
        }
        std::atomic<int> jobs{0};
        std::vector<std::future<void>> ends;
        for (int j = 0; j < 50; ++j) ends.push_back(pool.Submit([&] { jobs.fetch_add(1); }));
        // get() waits for each job, so the total read below is final.
        for (auto& end : ends) end.get();
        EXPECT_EQ(jobs.load(), 50);
    }
}

TEST(WorkerPoolTest, AFailureReachesWhoeverWaitsAndThePoolGoesOn) {
    WorkerPool pool(2);
    std::future<void> failed = pool.Submit([] { throw std::runtime_error("job failed"); });
    try {
        failed.get();
        ADD_FAILURE() << "the job's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job failed");
    }
    // The first index, one in the middle and the last: the exception has to reach the caller from
    // any part of the range, with its type kept.
    for (const int32_t at : {0, 499, 999}) {
        EXPECT_THROW(pool.ParallelFor(1000,
                                      [&](int32_t i) {
                                          if (i == at) throw std::range_error("body failed");
                                      }),
                     std::range_error)
            << at;
    }
    // The same pool has now seen one failed job and three failed loops, and must still run all 100
    // indices.
    std::atomic<int> after{0};
    pool.ParallelFor(100, [&](int32_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 100);
}

TEST(WorkerPoolTest, ALoopInsideAJobRunsOnThatJobsThread) {
    WorkerPool pool(1);  // the only worker is the one running the job: waiting for it would never end
    std::atomic<int> runs{0};
    // A plain bool is enough: the job writes it before its future becomes ready, and this thread
    // reads it only after get().
    bool onWorker = false;
    pool.Submit([&] {
            onWorker = WorkerPool::OnWorker();
            pool.ParallelFor(64, [&](int32_t) { runs.fetch_add(1); });
        })
        .get();
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(WorkerPool::OnWorker());
    EXPECT_EQ(runs.load(), 64);
}

// One job is held at a gate while 20 more queue behind it, then the pool is destroyed. Each future
// must end either with its job run or with a broken promise.
TEST(WorkerPoolTest, NoJobRunsOnceThePoolIsGone) {
    auto pool = std::make_unique<WorkerPool>(1);
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    std::vector<std::future<void>> ends;
    ends.push_back(pool->Submit([gate, &ran, &started] {
        started.set_value();
        gate.wait();
        ran.fetch_add(1);
    }));
    // Without this wait the first job could still be queued when the pool goes, and be dropped
    // like the others; the check for at least one run relies on it having started.
    started.get_future().wait();
    for (int j = 0; j < 20; ++j) ends.push_back(pool->Submit([&ran] { ran.fetch_add(1); }));
    // The gate opens while the destructor waits for the running job.
    std::thread opener([&] {
        // Gives reset() on the main thread time to enter the destructor while the job is still
        // held.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        open.set_value();
    });
    pool.reset();
    opener.join();
    const int ranByThen = ran.load();
    // A worker that outlived the pool would get time here to run a queued job and raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ran.load(), ranByThen) << "a job ran after the pool was destroyed";
    EXPECT_GE(ranByThen, 1) << "the running job was finished";
    int dropped = 0;
    for (auto& end : ends) {
        // Checked before get(), which would block forever on a future that the pool left pending.
        ASSERT_EQ(end.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        try {
            end.get();
        } catch (const std::future_error& e) {
            EXPECT_EQ(e.code(), std::future_errc::broken_promise);
            ++dropped;
        }
    }
    // One gated job and 20 queued ones: if only the gated job ran, 1 + 20 dropped makes 21, and a
    // job that is lost or counted twice breaks the sum.
    EXPECT_EQ(ranByThen + dropped, 21);
}

// Runs the event loop until `done` or ten seconds.
template <class Done>
bool SpinUntil(Done done) {
    // The time limit turns an end that never arrives into a failed assertion instead of a hang.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // Asked once more, because the last round of events may have met the condition just as the
    // time ran out.
    return done();
}

void RunEventLoopFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(BackgroundJobsTest, JobsStartFromTheEventLoopAndTheirEndsAreToldThere) {
    BackgroundJobs jobs;
    std::atomic<int> ran{0};
    std::vector<Qt::HANDLE> toldOn;
    // The vector has no lock; it relies on the ends being told on this thread, which the loop over
    // toldOn confirms.
    jobs.OnEnded = [&] { toldOn.push_back(QThread::currentThreadId()); };
    jobs.Start([&] { ran.fetch_add(1); });
    jobs.Start([&] {
        ran.fetch_add(1);
        throw std::runtime_error("second job failed");
    });
    // No events are processed during this sleep, so a job handed over directly by Start would have
    // time to run and be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ran.load(), 0) << "handed over before the event loop ran";
    EXPECT_FALSE(jobs.Ended(0));
    ASSERT_TRUE(SpinUntil([&] { return toldOn.size() == 2; }));
    EXPECT_EQ(ran.load(), 2);
    for (const Qt::HANDLE thread : toldOn) EXPECT_EQ(thread, QThread::currentThreadId());
    ASSERT_TRUE(jobs.Ended(0) && jobs.Ended(1));
    // Jobs are numbered from 0 in the order of Start, so the failure belongs to job 1 alone.
    EXPECT_NO_THROW(jobs.Rethrow(0));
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
        // Ended adds 1 for each finished job. If the third end is told while only two jobs count
        // as ended, 2 < 3 marks it as early.
        for (size_t i = 0; i < jobs.Count(); ++i) ended += jobs.Ended(i);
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
    // The event loop never runs in this test, so Wait itself has to hand the jobs over. It
    // promises only the end of job 2; the other two are waited for before the total is read.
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
        // These five are still waiting for the event loop when Cancel comes, so they must not run
        // in either round.
        for (int j = 0; j < 5; ++j) jobs.Start([&] { ran.fetch_add(1); });
        jobs.Cancel();
        const int ranByThen = ran.load();
        EXPECT_EQ(jobs.Count(), 0u);
        RunEventLoopFor(100);  // where a hand-over or an end would be delivered
        EXPECT_EQ(ran.load(), ranByThen);
        // Handed over, only the job that Wait finished has run; otherwise all six were cancelled
        // before reaching a worker.
        EXPECT_EQ(ranByThen, handedOver ? 1 : 0);
        EXPECT_EQ(told, 0);
    }
}

}  // namespace
}  // namespace orrin
