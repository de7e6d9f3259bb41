#include "platform/photos/photo_helper_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/fd.h"
#include "platform/photos/helper_protocol.h"

extern char** environ;

namespace orrin {
namespace {

// Helpers kept waiting for the next photo: one for each thread that
// prepares photos at the same time.
constexpr size_t kIdleHelpers = 2;
// A helper that has spent this much of its CPU limit (60 s) is retired after
// its photo, so that the next photo still has time enough.
constexpr uint64_t kRetireCpuMicroseconds = 30'000'000;
constexpr std::chrono::milliseconds kStartDeadline{10000};
// How long an ended helper is waited for before it is left to be reaped later.
constexpr std::chrono::milliseconds kReapWait{500};

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

struct Helper {
    pid_t pid = -1;
    Fd socket;
};

// Waits for `fd` to be readable until `deadline`; false when it passed.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // the read that follows reports it
    }
}

// Waits a short while for the process to end by itself; its wait status, or
// nothing when it has not ended.
std::optional<int> Reap(pid_t pid, std::chrono::milliseconds wait) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0) return 0;  // not ours to wait for (SIGCHLD ignored): gone
    Fd watch(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (watch) {
        pollfd p{watch.get(), POLLIN, 0};
        (void)poll(&p, 1, static_cast<int>(wait.count()));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    return std::nullopt;
}

std::string DescribeEnd(std::optional<int> status) {
    if (!status) return "the photo decoder stopped answering";
    if (WIFSIGNALED(*status)) {
        const int signal = WTERMSIG(*status);
        switch (signal) {
            case SIGSYS: return "the photo decoder tried a call its sandbox forbids";
            case SIGXCPU: return "the photo decoder ran out of time";
            case SIGSEGV: case SIGBUS: case SIGILL: case SIGFPE: case SIGABRT:
                return std::string("the photo decoder crashed (") + sigabbrev_np(signal) + ")";
            default: return std::string("the photo decoder was killed (") + (sigabbrev_np(signal) ? sigabbrev_np(signal) : "?") + ")";
        }
    }
    return "the photo decoder ended (status " + std::to_string(WEXITSTATUS(*status)) + ")";
}

// What the helper says, as one line of plain text.
std::string Clean(const char* text, size_t size) {
    std::string line;
    for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        line += c >= 0x20 && c != 0x7F ? static_cast<char>(c) : ' ';
    }
    return line.empty() ? "the photo cannot be shown" : line;
}

// Starts helpers from one thread that lives as long as the decoder: a
// helper's parent-death signal follows the thread that started it, and the
// threads that prepare photos may come and go.
class Launcher {
public:
    Launcher() : thread_([this] { Run(); }) {}
    ~Launcher() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Expected<Helper> Launch(std::function<Expected<Helper>()> start) {
        std::packaged_task<Expected<Helper>()> task(std::move(start));
        std::future<Expected<Helper>> result = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result.get();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Expected<Helper>()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

class HelperBackend final : public PhotoDecoder::Backend {
public:
    explicit HelperBackend(HelperSettings settings) : settings_(std::move(settings)) {
        if (settings_.path.empty()) settings_.path = HelperBesideProgram();
    }
    ~HelperBackend() override {
        std::vector<Helper> idle;
        {
            const std::lock_guard lock(mutex_);
            idle.swap(idle_);
        }
        for (Helper& helper : idle) helper.socket.reset();  // each ends when it reads the end of its socket
        for (Helper& helper : idle) End(helper);
        const std::lock_guard lock(reapMutex_);
        for (pid_t pid : unreaped_) (void)Reap(pid, std::chrono::milliseconds(0));
    }

    Expected<void> Prepare(int fileDescriptor, PhotoTarget target, std::span<uint16_t> pixels) override {
        if (target.width <= 0 || target.height <= 0 ||
            pixels.size() != static_cast<size_t>(target.width) * static_cast<size_t>(target.height))
            return Fail("the pixels do not match the target's size");
        struct stat status {};
        if (fstat(fileDescriptor, &status) != 0) return Fail(SystemError("cannot read"));
        if (!S_ISREG(status.st_mode)) return Fail("not a regular file");
        const size_t bytes = pixels.size() * sizeof(uint16_t);
        Expected<Fd> memory = PixelMemory(bytes);
        if (!memory) return Fail(memory.error());

        Expected<Helper> helper = Take();
        if (!helper) return Fail(helper.error());
        const HelperRequest request{kHelperProtocol, target.width, target.height, static_cast<int32_t>(target.framing)};
        if (!Send(*helper, request, fileDescriptor, memory->get())) {
            // It died while it waited (killed from outside): another one.
            End(*helper);
            helper = Take();
            if (!helper) return Fail(helper.error());
            if (!Send(*helper, request, fileDescriptor, memory->get())) return Fail(Ended(*helper));
        }
        HelperReply reply;
        if (!WaitReadable(helper->socket.get(), std::chrono::steady_clock::now() + settings_.deadline)) {
            End(*helper);
            return Fail("the photo decoder took more than " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(settings_.deadline).count()) + " s");
        }
        const ssize_t got = recv(helper->socket.get(), &reply, sizeof reply, 0);
        if (got != sizeof reply || reply.protocol != kHelperProtocol) return Fail(Ended(*helper));
        Keep(std::move(*helper), reply.cpuMicroseconds);
        if (reply.made != 1) return Fail(Clean(reply.message, sizeof reply.message));
        auto* out = reinterpret_cast<char*>(pixels.data());
        for (size_t done = 0; done < bytes;) {
            const ssize_t n = pread(memory->get(), out + done, bytes - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail("the photo's pixels could not be read back");
            done += static_cast<size_t>(n);
        }
        return {};
    }

private:
    // Shared memory of exactly `bytes`, sealed so that the helper can neither
    // shrink it (which would fault the reader) nor grow it.
    static Expected<Fd> PixelMemory(size_t bytes) {
        Fd memory(memfd_create("orrin-photo", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!memory) return Fail(SystemError("cannot make the photo's memory"));
        if (ftruncate(memory.get(), static_cast<off_t>(bytes)) != 0) return Fail(SystemError("cannot size the photo's memory"));
        if (fcntl(memory.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
            return Fail(SystemError("cannot seal the photo's memory"));
        return memory;
    }

    static bool Send(const Helper& helper, const HelperRequest& request, int photo, int memory) {
        iovec part{const_cast<HelperRequest*>(&request), sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(2 * sizeof(int));
        const int fds[2] = {photo, memory};
        std::memcpy(CMSG_DATA(c), fds, sizeof fds);
        for (;;) {
            if (sendmsg(helper.socket.get(), &message, MSG_NOSIGNAL) == sizeof request) return true;
            if (errno != EINTR) return false;
        }
    }

    Expected<Helper> Take() {
        {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Helper helper = std::move(idle_.back());
                idle_.pop_back();
                return helper;
            }
        }
        return launcher_.Launch([this] { return Start(); });
    }

    void Keep(Helper helper, uint64_t cpuMicroseconds) {
        if (cpuMicroseconds < kRetireCpuMicroseconds) {
            const std::lock_guard lock(mutex_);
            if (idle_.size() < kIdleHelpers) {
                idle_.push_back(std::move(helper));
                return;
            }
        }
        End(helper);
    }

    Expected<Helper> Start() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return Fail(SystemError("cannot start the photo decoder"));
        Helper helper;
        helper.socket.reset(pair[0]);
        Fd theirs(pair[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The socket first, in case it is 0 or 1; then nothing to read or
        // write on standard input and output; every other descriptor closed.
        posix_spawn_file_actions_adddup2(&actions, theirs.get(), kHelperSocket);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, kHelperSocket + 1);
        const std::string parent = std::to_string(getpid());
        char* argv[] = {settings_.path.data(), const_cast<char*>(parent.c_str()), nullptr};
        std::vector<char*> environment;
        std::string fault = "ORRIN_PHOTO_HELPER_FAULTS=1";
        for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
        if (settings_.testFaults) environment.push_back(fault.data());
        environment.push_back(nullptr);
        const int failed = posix_spawn(&helper.pid, settings_.path.c_str(), &actions, nullptr, argv, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) return Fail("cannot start the photo decoder " + settings_.path + ": " + std::strerror(failed));
        theirs.reset();
        HelperReady ready;
        ready.protocol = 0;
        if (!WaitReadable(helper.socket.get(), std::chrono::steady_clock::now() + kStartDeadline) ||
            recv(helper.socket.get(), &ready, sizeof ready, 0) != sizeof ready || ready.protocol != kHelperProtocol) {
            return Fail("the photo decoder did not start: " + Ended(helper));
        }
        return helper;
    }

    // Ends a helper that has gone wrong, and says how it went.
    std::string Ended(Helper& helper) {
        helper.socket.reset();
        std::optional<int> status = Reap(helper.pid, kReapWait);
        if (!status) {
            kill(helper.pid, SIGKILL);
            if (!(status = Reap(helper.pid, kReapWait))) Unreaped(helper.pid);
        }
        helper.pid = -1;
        return DescribeEnd(status);
    }

    void End(Helper& helper) {
        if (helper.pid <= 0) return;
        helper.socket.reset();
        kill(helper.pid, SIGKILL);
        if (!Reap(helper.pid, kReapWait)) Unreaped(helper.pid);
        helper.pid = -1;
    }

    void Unreaped(pid_t pid) {
        // A process in the middle of a hung network read ends when the read
        // does; it is waited for then, without holding anyone up now.
        const std::lock_guard lock(reapMutex_);
        unreaped_.push_back(pid);
        std::erase_if(unreaped_, [](pid_t p) { return Reap(p, std::chrono::milliseconds(0)).has_value(); });
    }

    HelperSettings settings_;
    std::mutex mutex_;
    std::vector<Helper> idle_;
    std::mutex reapMutex_;
    std::vector<pid_t> unreaped_;
    Launcher launcher_;
};

}  // namespace

std::string HelperBesideProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "/usr/libexec/orrin/orrin-photo-helper";
    return (program.parent_path().parent_path() / "libexec" / "orrin" / "orrin-photo-helper").string();
}

std::unique_ptr<PhotoDecoder::Backend> HelperDecoding(HelperSettings settings) {
    return std::make_unique<HelperBackend>(std::move(settings));
}

}  // namespace orrin
