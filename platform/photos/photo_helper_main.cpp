// orrin-photo-helper: decodes the user's photographs for the saver, one at a
// time, in a process that can do nothing else. The saver starts it with the
// socket as descriptor 3 and its own process id as the only argument; it
// ends when the saver closes the socket or dies.
//
// ORRIN_PHOTO_HELPER_FAULTS=1 in its environment (tests only; the saver
// never sets it) makes a file whose text is "orrin-helper-fault:WHAT" do WHAT
// inside the sandbox: crash, hang, open, socket, execve, or hog (allocate
// without end).
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/fd.h"
#include "platform/photos/helper_protocol.h"
#include "platform/photos/photo_decoders.h"
#include "platform/photos/prepare_photo.h"
#include "platform/photos/sandbox.h"

namespace orrin {
namespace {

// A photograph's decoding never needs more than this; the largest photo
// (100 million pixels, 4 bytes each) and its file fit beside the decoders.
constexpr uint64_t kAddressSpace = uint64_t{1} << 30;
// All photos of one helper together; the saver starts a fresh helper long
// before this is spent (photo_helper_client.cpp).
constexpr uint64_t kCpuSeconds = 60;

bool faultsWanted = false;

[[noreturn]] void Quit(const char* why) {
    if (why != nullptr) {
        const std::string line = std::string("orrin-photo-helper: ") + why + "\n";
        (void)!write(STDERR_FILENO, line.data(), line.size());
    }
    _exit(why == nullptr ? 0 : 1);
}

// The test hook: what a decoder gone wrong could do.
void ActOutFault(std::span<const uint8_t> file) {
    constexpr std::string_view kPrefix = "orrin-helper-fault:";
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    if (!faultsWanted || !text.starts_with(kPrefix)) return;
    std::string_view what = text.substr(kPrefix.size());
    what = what.substr(0, what.find_first_of("\r\n"));
    if (what == "crash") *static_cast<volatile int*>(nullptr) = 1;
    if (what == "hang") {
        char byte = 0;
        iovec part{&byte, 1};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        for (;;) (void)!recvmsg(kHelperSocket, &message, MSG_PEEK);  // blocks: the saver sends nothing until it hears back
    }
    if (what == "open") syscall(SYS_openat, AT_FDCWD, "/etc/passwd", O_RDONLY);
    if (what == "socket") syscall(SYS_socket, AF_INET, SOCK_STREAM, 0);
    if (what == "execve") {
        char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
        syscall(SYS_execve, "/bin/true", argv, nullptr);
    }
    if (what == "hog") {
        for (;;) {  // address space without end; a byte of each touched
            auto* block = static_cast<volatile uint8_t*>(std::malloc(size_t{64} << 20));
            if (block == nullptr) throw std::bad_alloc();
            block[0] = 1;
        }
    }
}

template <class Message>
void Send(const Message& what) {
    iovec part{const_cast<Message*>(&what), sizeof what};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    while (sendmsg(kHelperSocket, &message, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR) Quit(nullptr);
    }
}

Expected<void> Handle(const HelperRequest& request, int photo, int memory) {
    const PhotoTarget target{request.width, request.height, static_cast<Framing>(request.framing)};
    const size_t count = static_cast<size_t>(std::max(0, target.width)) * static_cast<size_t>(std::max(0, target.height));
    if (auto checked = CheckPhotoTarget(target, count); !checked) return checked;
    Expected<PhotoFile> file = ReadPhotoFile(photo);
    if (!file) return Fail(file.error());
    ActOutFault(file->Bytes());
    void* mapped = mmap(nullptr, count * 2, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (mapped == MAP_FAILED) return Fail("cannot map the pixels");
    Expected<void> made = PreparePhoto(file->Bytes(), target, {static_cast<uint16_t*>(mapped), count});
    munmap(mapped, count * 2);
    return made;
}

void Serve() {
    for (;;) {
        HelperRequest request;
        iovec part{&request, sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(kHelperSocket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) Quit(nullptr);  // the saver has gone
        Fd photo, memory;
        const cmsghdr* c = CMSG_FIRSTHDR(&message);
        if (c != nullptr && c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const size_t fds = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            int received[2] = {-1, -1};
            std::memcpy(received, CMSG_DATA(c), std::min<size_t>(fds, 2) * sizeof(int));
            photo.reset(received[0]);
            memory.reset(received[1]);
        }
        HelperReply reply;
        Expected<void> made = Fail("a request the helper does not understand");
        if (got == sizeof request && request.protocol == kHelperProtocol && photo && memory && !(message.msg_flags & MSG_CTRUNC)) {
            try {
                made = Handle(request, photo.get(), memory.get());
            } catch (const std::bad_alloc&) {
                made = Fail("not enough memory");  // past the helper's limit
            } catch (const std::exception&) {
                made = Fail("the photo cannot be decoded");
            }
        }
        photo.reset();
        memory.reset();
        malloc_trim(0);  // idle, the helper gives its memory back
        reply.made = made ? 1 : 0;
        if (!made) std::snprintf(reply.message, sizeof reply.message, "%s", made.error().Message().c_str());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        reply.cpuMicroseconds = static_cast<uint64_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000u +
                                static_cast<uint64_t>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        reply.peakKib = static_cast<uint64_t>(usage.ru_maxrss);
        Send(reply);
    }
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace
}  // namespace orrin

int main(int argc, char** argv) {
    using namespace orrin;
    // Dies with the saver, even one killed outright; if the saver is already
    // gone, the parent is someone else.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2 || std::to_string(getppid()) != argv[1]) Quit("start it from the saver");
    if (fcntl(kHelperSocket, F_GETFD) < 0) Quit("no socket");
    syscall(SYS_close_range, kHelperSocket + 1, ~0u, 0);
    faultsWanted = std::getenv("ORRIN_PHOTO_HELPER_FAULTS") != nullptr;
    // One heap, large blocks mapped apart and trimmed, so that an idle
    // helper holds little memory.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    if (Expected<void> ready = PrepareDecoders(); !ready) Quit(ready.error().Message().c_str());
    // The C library sets up its thread signals at the first thread; done
    // here, the HEVC and AV1 decoders' threads need no signal calls later.
    std::thread([] {}).join();
    SandboxLimits limits{UnderSanitizer() ? 0 : kAddressSpace, kCpuSeconds, UnderSanitizer()};
    if (Expected<void> sandboxed = EnterSandbox(limits); !sandboxed) Quit(sandboxed.error().Message().c_str());
    Send(HelperReady{});
    Serve();
}
