#pragma once
// The photo helper's confinement, entered once before it reads any photo:
// resource limits, no core dumps, no new privileges, and a seccomp filter
// that lets through only the system calls decoding needs. What is allowed,
// and why, is listed in sandbox.cpp.

#include <cstdint>

#include "platform/core/error.h"

namespace orrin {

struct SandboxLimits {
    uint64_t addressSpaceBytes = 0;  // 0: none (the sanitizers' shadow memory needs terabytes)
    uint64_t cpuSeconds = 0;
    // The sanitizers' run time checks whether memory can be read by writing
    // it into a pipe of its own, seeds its allocator and checks its stacks
    // at a longjmp: a sanitizer build allows pipes, writing to them, random
    // numbers and asking for the signal stack.
    bool sanitizerRuntime = false;
};

// Limits, then the filter. After it, any call outside the list ends the
// process at once (SIGSYS): opening a file, a socket, exec, fork, ptrace.
[[nodiscard]] Expected<void> EnterSandbox(SandboxLimits limits);

}  // namespace orrin
