/*
 * Takes the core the caller is running on, then walks /proc/self/task and binds each thread listed
 * there to it, leaving out the ids of the worker pool.
 */
#include "platform/threads/display_threads.h"

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/threads/worker_pool.h"

namespace orrin {

void KeepDisplayThreadsOnOneCore() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
    const int core = sched_getcpu();
    if (core < 0 || !CPU_ISSET(core, &allowed)) return;
    // The pool's constructor returns only after each worker has recorded its id, so this list is
    // complete and no worker is taken for a display thread below.
    const std::vector<pid_t>& workers = Workers().ThreadIds();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    const std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir("/proc/self/task"), &closedir);
    if (!tasks) return;
    while (const dirent* entry = readdir(tasks.get())) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || id <= 0) continue;  // "." and ".."
        const auto tid = static_cast<pid_t>(id);
        if (std::find(workers.begin(), workers.end(), tid) != workers.end()) continue;
        // A thread that has just ended is refused (ESRCH); the rest still go.
        (void)sched_setaffinity(tid, sizeof one, &one);
    }
}

}  // namespace orrin
