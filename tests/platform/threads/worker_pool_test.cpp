// The worker pool: every piece of work done once, failures carried back to
// whoever waits, a loop inside a job that does not wait for itself, and no
// job running once the pool is gone.

#include "platform/threads/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orrin {
namespace {

TEST(WorkerPoolTest, EveryIndexAndEveryJobRunsExactlyOnce) {
    for (const int32_t threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        // Covers an empty loop, fewer indices than threads, and far more.
        for (const int32_t count : {0, 1, 2, 7, 1000}) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            pool.ParallelFor(count, [&](int32_t i) { runs[static_cast<size_t>(i)].fetch_add(1); });
            for (int32_t i = 0; i < count; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1) << count << ": " << i;
        }
        std::atomic<int> jobs{0};
        std::vector<std::future<void>> ends;
        for (int j = 0; j < 50; ++j) ends.push_back(pool.Submit([&] { jobs.fetch_add(1); }));
        // Waits for each job, which must happen before jobs goes out of scope, as the jobs refer
        // to it.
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
    // The body fails at the first, a middle and the last index, so the exception must reach the
    // caller wherever in the range it arises.
    for (const int32_t at : {0, 499, 999}) {
        EXPECT_THROW(pool.ParallelFor(1000,
                                      [&](int32_t i) {
                                          if (i == at) throw std::range_error("body failed");
                                      }),
                     std::range_error)
            << at;
    }
    // The same pool must still run a full loop after its failures.
    std::atomic<int> after{0};
    pool.ParallelFor(100, [&](int32_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 100);
}

TEST(WorkerPoolTest, ALoopInsideAJobRunsOnThatJobsThread) {
    WorkerPool pool(1);  // the only worker is the one running the job: waiting for it would never end
    std::atomic<int> runs{0};
    bool onWorker = false;
    // The get() at the end holds this thread until the job is over, so the plain bool onWorker can
    // be read without a race.
    pool.Submit([&] {
            onWorker = WorkerPool::OnWorker();
            pool.ParallelFor(64, [&](int32_t) { runs.fetch_add(1); });
        })
        .get();
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(WorkerPool::OnWorker());
    EXPECT_EQ(runs.load(), 64);
}

TEST(WorkerPoolTest, NoJobRunsOnceThePoolIsGone) {
    auto pool = std::make_unique<WorkerPool>(1);
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    std::vector<std::future<void>> ends;
    // Takes the only worker and holds it at the gate, so the jobs submitted later can only queue.
    ends.push_back(pool->Submit([gate, &ran, &started] {
        started.set_value();
        gate.wait();
        ran.fetch_add(1);
    }));
    // Without this wait the pool might be destroyed before the first job had started, and that job
    // could be dropped like the others.
    started.get_future().wait();
    for (int j = 0; j < 20; ++j) ends.push_back(pool->Submit([&ran] { ran.fetch_add(1); }));
    // The gate opens while the destructor waits for the running job.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        open.set_value();
    });
    // Returns only when the running job is through, which needs the opener's thread: this one is
    // blocked in the destructor until the gate opens.
    pool.reset();
    opener.join();
    const int ranByThen = ran.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ran.load(), ranByThen) << "a job ran after the pool was destroyed";
    EXPECT_GE(ranByThen, 1) << "the running job was finished";
    int dropped = 0;
    for (auto& end : ends) {
        // No future may be left hanging: a job that ran has set its result, and a dropped one has
        // broken its promise, which get() reports as a future_error.
        ASSERT_EQ(end.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        try {
            end.get();
        } catch (const std::future_error& e) {
            EXPECT_EQ(e.code(), std::future_errc::broken_promise);
            ++dropped;
        }
    }
    // One running and twenty queued jobs make 21. How many of the queued ones still run is left
    // open, but each must have either run or been dropped.
    EXPECT_EQ(ranByThen + dropped, 21);
}

}  // namespace
}  // namespace orrin
