// Placing the display threads: the calling thread and every other thread but
// the workers go to the caller's core; the workers keep every core.

#include "platform/threads/display_threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/threads/worker_pool.h"

namespace orrin {
namespace {

cpu_set_t AffinityOf(pid_t tid) {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(tid, sizeof set, &set), 0) << tid;
    return set;
}

TEST(KeepDisplayThreadsOnOneCore, TheCallerAndTheToolkitsThreadsShareOneCoreAndTheWorkersKeepAll) {
    const cpu_set_t all = AffinityOf(0);
    ASSERT_GE(CPU_COUNT(&all), 2) << "this test needs a machine with two cores";
    (void)Workers();  // started before, as the program's first picture starts them
    // A thread of the toolkit's, waiting on its connection.
    std::promise<pid_t> readerId;
    std::atomic<bool> end{false};
    std::thread reader([&] {
        readerId.set_value(gettid());
        while (!end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const pid_t reader_tid = readerId.get_future().get();

    KeepDisplayThreadsOnOneCore();
    const cpu_set_t caller = AffinityOf(0);
    const cpu_set_t theReader = AffinityOf(reader_tid);
    EXPECT_EQ(CPU_COUNT(&caller), 1);
    EXPECT_TRUE(CPU_EQUAL(&caller, &theReader)) << "the reader was left on another core";
    EXPECT_TRUE(CPU_ISSET(sched_getcpu(), &caller));
    for (const pid_t worker : Workers().ThreadIds()) {
        const cpu_set_t set = AffinityOf(worker);
        EXPECT_TRUE(CPU_EQUAL(&set, &all)) << "worker " << worker << " lost its cores";
    }
    // A thread started afterwards goes with its starter.
    std::thread later([&] {
        const cpu_set_t set = AffinityOf(0);
        EXPECT_TRUE(CPU_EQUAL(&set, &caller));
    });
    later.join();

    end = true;
    reader.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
}  // namespace orrin
