#include "platform/photos/sandbox.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/photos/helper_protocol.h"

namespace orrin {
namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the photo helper's seccomp filter knows x86_64 and aarch64"
#endif

constexpr uint32_t kKill = SECCOMP_RET_KILL_PROCESS;
constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;

// Argument words: the low 32 bits, which is all the kernel reads of an int.
constexpr uint32_t ArgOffset(int arg) { return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * arg); }

class Filter {
public:
    Filter() {
        Load(offsetof(seccomp_data, arch));
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
        Return(kKill);
        Load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
        // The x32 numbers reach the same calls under other numbers.
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
        Return(kKill);
#endif
    }
    void Allow(long nr) { Rule(nr, {BPF_STMT(BPF_RET | BPF_K, kAllow)}); }
    void Refuse(long nr, int error) { Rule(nr, {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error))}); }
    void AllowIfArgIs(long nr, int arg, uint32_t value) {
        Rule(nr, {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgOffset(arg)), BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1),
                  BPF_STMT(BPF_RET | BPF_K, kAllow), BPF_STMT(BPF_RET | BPF_K, kKill)});
    }
    void AllowIfArgLacks(long nr, int arg, uint32_t bits) {
        Rule(nr, {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgOffset(arg)), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 1, 0),
                  BPF_STMT(BPF_RET | BPF_K, kAllow), BPF_STMT(BPF_RET | BPF_K, kKill)});
    }
    void AllowIfArgHas(long nr, int arg, uint32_t bits) {
        Rule(nr, {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgOffset(arg)), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1),
                  BPF_STMT(BPF_RET | BPF_K, kAllow), BPF_STMT(BPF_RET | BPF_K, kKill)});
    }
    std::vector<sock_filter> Finish() {
        Return(kKill);
        return code_;
    }

private:
    void Load(uint32_t offset) { code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); }
    void Return(uint32_t action) { code_.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }
    // Every rule's body ends in a return, so the call number need not be loaded again after it.
    void Rule(long nr, std::vector<sock_filter> body) {
        code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, static_cast<uint8_t>(body.size())));
        code_.insert(code_.end(), body.begin(), body.end());
    }
    std::vector<sock_filter> code_;
};

std::vector<sock_filter> PhotoHelperFilter(bool sanitizerRuntime) {
    Filter f;
    if (sanitizerRuntime) {
        f.Allow(SYS_pipe2);
        f.Allow(SYS_write);
        f.Allow(SYS_getrandom);
        f.Allow(SYS_sigaltstack);  // its longjmp checks which stack it is on
    }
    // The requests and replies, on the one socket it was given.
    f.AllowIfArgIs(SYS_recvmsg, 0, kHelperSocket);
    f.AllowIfArgIs(SYS_sendmsg, 0, kHelperSocket);
    // The photo's bytes from the descriptor it was handed (its size by
    // seeking to the end), and the descriptors closed after each photo.
    f.Allow(SYS_pread64);
    f.Allow(SYS_lseek);
    f.Allow(SYS_close);
    // Messages of the sanitizers and of a library that complains: standard error only.
    f.AllowIfArgIs(SYS_write, 0, STDERR_FILENO);
    // Memory, and the pixels' shared memory mapped; never executable.
    f.AllowIfArgLacks(SYS_mmap, 2, PROT_EXEC);
    f.AllowIfArgLacks(SYS_mprotect, 2, PROT_EXEC);
    f.Allow(SYS_munmap);
    f.Allow(SYS_mremap);
    f.Allow(SYS_madvise);
    f.Allow(SYS_brk);
    // The HEVC and AV1 decoders (HEIC, AVIF) start worker threads: a thread
    // shares this filter, a new process (fork: clone without CLONE_THREAD)
    // is refused. clone3's flags sit in memory the filter cannot read, so it
    // answers "not here", and the C library falls back to clone.
    f.AllowIfArgHas(SYS_clone, 0, CLONE_THREAD);
    f.Refuse(SYS_clone3, ENOSYS);
    f.Allow(SYS_set_robust_list);
    f.Allow(SYS_rseq);
    f.Allow(SYS_futex);
    f.Allow(SYS_sched_yield);
    f.Allow(SYS_sched_getaffinity);  // how many threads to start
    f.AllowIfArgIs(SYS_prctl, 0, PR_SET_NAME);  // a thread's name
    f.Allow(SYS_rt_sigprocmask);
    f.Allow(SYS_rt_sigreturn);
    f.Allow(SYS_clock_gettime);
    f.Allow(SYS_clock_nanosleep);
    // abort() signalling itself, so that a failed check reads as a crash.
    f.Allow(SYS_gettid);
    f.Allow(SYS_getpid);
    f.AllowIfArgIs(SYS_tgkill, 0, static_cast<uint32_t>(getpid()));
    // The C library's qsort (libtiff sorts its tags) asks how much memory
    // the machine has.
    f.Allow(SYS_sysinfo);
    // Its own time and memory, reported with each photo.
    f.Allow(SYS_getrusage);
    f.Allow(SYS_exit);
    f.Allow(SYS_exit_group);
    return f.Finish();
}

Expected<void> Limit(int resource, uint64_t value, const char* name) {
    const rlimit limit{value, value};
    if (setrlimit(resource, &limit) != 0) return Fail(std::string("cannot limit ") + name + ": " + std::strerror(errno));
    return {};
}

}  // namespace

Expected<void> EnterSandbox(SandboxLimits limits) {
    if (limits.addressSpaceBytes != 0)
        if (auto done = Limit(RLIMIT_AS, limits.addressSpaceBytes, "memory"); !done) return done;
    if (limits.cpuSeconds != 0) {
        // SIGXCPU at the soft limit, SIGKILL a second later.
        const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
        if (setrlimit(RLIMIT_CPU, &cpu) != 0) return Fail(std::string("cannot limit CPU time: ") + std::strerror(errno));
    }
    // No files written, no core dumps of the user's photographs, no more
    // descriptors than a request brings.
    if (auto done = Limit(RLIMIT_FSIZE, 0, "file size"); !done) return done;
    if (auto done = Limit(RLIMIT_CORE, 0, "core dumps"); !done) return done;
    if (auto done = Limit(RLIMIT_NOFILE, 16, "descriptors"); !done) return done;
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) return Fail(std::string("PR_SET_DUMPABLE: ") + std::strerror(errno));
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return Fail(std::string("PR_SET_NO_NEW_PRIVS: ") + std::strerror(errno));
    std::vector<sock_filter> code = PhotoHelperFilter(limits.sanitizerRuntime);
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0)
        return Fail(std::string("cannot install the system call filter: ") + std::strerror(errno));
    return {};
}

}  // namespace orrin
