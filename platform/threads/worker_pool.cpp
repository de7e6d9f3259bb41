#include "platform/threads/worker_pool.h"

#include <atomic>
#include <exception>
#include <latch>
#include <memory>

#include <unistd.h>

#include "platform/core/environment.h"

namespace orrin {
namespace {

thread_local bool onWorker = false;

// What the threads of one ParallelFor share. Kept alive by every helper job:
// a helper that starts after the loop has ended finds no index left and
// touches neither the body nor the caller.
struct LoopState {
    explicit LoopState(int32_t n) : count(n) {}
    const int32_t count;
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable allDone;
    int32_t done = 0;
    std::exception_ptr failure;

    void Work(const std::function<void(int32_t)>& body) {
        for (;;) {
            const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    body(i);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!failure) failure = std::current_exception();
                    failed = true;
                }
            }
            std::lock_guard lock(mutex);
            if (++done == count) allDone.notify_all();
        }
    }
};

}  // namespace

WorkerPool::WorkerPool(int32_t threads) {
    CloseEnvironmentToWrites();
    if (threads < 1) threads = 1;
    threads_.reserve(static_cast<size_t>(threads));
    ids_.resize(static_cast<size_t>(threads));
    std::latch known(threads);
    for (int32_t i = 0; i < threads; ++i)
        threads_.emplace_back([this, i, &known] {
            ids_[static_cast<size_t>(i)] = gettid();
            known.count_down();
            Run();
        });
    known.wait();
}

WorkerPool::~WorkerPool() {
    std::deque<std::packaged_task<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    // `dropped` goes here: the futures of jobs never begun report a broken promise.
}

bool WorkerPool::OnWorker() { return onWorker; }

std::future<void> WorkerPool::Submit(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> result = task.get_future();
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return result;  // the task goes unrun: broken promise
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
}

void WorkerPool::Run() {
    onWorker = true;
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();  // an exception is kept in the task's future
    }
}

void WorkerPool::ParallelFor(int32_t count, const std::function<void(int32_t)>& body) {
    if (count <= 0) return;
    if (count == 1 || OnWorker()) {
        for (int32_t i = 0; i < count; ++i) body(i);
        return;
    }
    auto state = std::make_shared<LoopState>(count);
    // The body outlives every helper that can still reach an index: the
    // caller waits below until all `count` indices are done.
    const int32_t helpers = std::min(Size(), count - 1);
    for (int32_t h = 0; h < helpers; ++h) Submit([state, &body] { state->Work(body); });
    state->Work(body);
    std::unique_lock lock(state->mutex);
    state->allDone.wait(lock, [&] { return state->done == count; });
    if (state->failure) std::rethrow_exception(state->failure);
}

WorkerPool& Workers() {
    static WorkerPool pool(static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())));
    return pool;
}

}  // namespace orrin
