/*
 * Guards environment writes with a one-way flag: nothing here opens it again, and a write after
 * closing aborts instead of returning false.
 */
#include "platform/core/environment.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace orrin {
namespace {

std::atomic<bool> closed{false};

}  // namespace

bool SetEnvironment(const char* name, const char* value) {
    if (closed.load()) {
        std::fprintf(stderr, "orrin: %s written to the environment after a thread started\n", name);
        std::abort();
    }
    return ::setenv(name, value, 1) == 0;
}

void CloseEnvironmentToWrites() { closed.store(true); }

}  // namespace orrin
