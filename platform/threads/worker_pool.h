#pragma once
// A small pool of worker threads for work that only writes memory (decoding
// and stretching pictures); every display and window call stays on the
// user-interface thread.
//
//   WorkerPool& pool = Workers();              // the program's pool, one thread per core
//   std::future<void> f = pool.Submit(job);   // f.get() rethrows what job raised
//   pool.ParallelFor(rows, [&](int32_t i) { ... });  // returns when every i is done
//
// Destroying a pool waits for the jobs that are running and drops the ones
// that have not started (their futures report std::future_errc::broken_promise):
// once the destructor has returned, no job of it runs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <sys/types.h>

#include <thread>
#include <vector>

namespace orrin {

class WorkerPool {
public:
    explicit WorkerPool(int32_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t Size() const { return static_cast<int32_t>(threads_.size()); }

    std::future<void> Submit(std::function<void()> job);

    // Runs body(0) ... body(count - 1), spread over the workers and the
    // calling thread, and returns when all have run. The first exception that
    // a body raises is rethrown here; the bodies not yet begun are then
    // skipped. Called from a worker of any pool, the bodies run in turn on
    // that thread, so that a job never waits for the workers it occupies.
    void ParallelFor(int32_t count, const std::function<void(int32_t)>& body);

    // True on a thread of any WorkerPool.
    static bool OnWorker();

    // The kernel's ids of the workers, for placing them on cores.
    [[nodiscard]] const std::vector<pid_t>& ThreadIds() const { return ids_; }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::vector<pid_t> ids_;
};

// The program's pool: one worker per core (at least one), made on first use.
WorkerPool& Workers();

}  // namespace orrin
