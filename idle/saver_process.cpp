/*
 * Finds the saver program and runs it as a child process, at most one at a time. Start records the
 * child's pid, which stands for a running saver until Reap or Stop has collected the exit status
 * and set it back to -1. Terminate only asks the saver to end, so a later Reap is still needed.
 */
#include "idle/saver_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace orrin {

std::string OwnPath() {
    char buffer[4096];
    // readlink adds no terminating null, so the string is built from the returned length. Failure
    // gives an empty path, with which FindSaver falls back to the bare name.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string FindSaver(const std::string& self) {
    const auto slash = self.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = self.substr(0, slash + 1) + "orrin";
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    // A name without a slash makes Start search PATH.
    return "orrin";
}

bool SaverProcess::Start() {
    if (Running()) return true;
    // The watch blocks its signals to read them from a descriptor; the saver
    // must get them as any program does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The child would otherwise inherit the blocked signals, and the SIGTERM sent by Terminate and
    // Stop would stay pending.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char mode[] = "/s";
    char* argv[] = {program_.data(), mode, nullptr};
    pid_t pid = -1;
    const int r = program_.find('/') == std::string::npos
                      ? posix_spawnp(&pid, program_.c_str(), nullptr, &attributes, argv, environ)
                      : posix_spawn(&pid, program_.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // The posix_spawn functions return the error number instead of setting errno.
    if (r != 0) {
        std::fprintf(stderr, "orrin-idle: cannot run %s: %s\n", program_.c_str(), std::strerror(r));
        return false;
    }
    pid_ = pid;
    return true;
}

void SaverProcess::Terminate() {
    if (Running()) kill(pid_, SIGTERM);
}

// Never blocks. True is returned once for each child that has ended, and after that Start can
// launch another.
bool SaverProcess::Reap() {
    if (!Running()) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

// Blocks until the child is gone: SIGTERM first, then SIGKILL after five seconds. The waitpid
// after the kill collects the status, so no zombie remains.
void SaverProcess::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    using namespace std::chrono;
    const auto limit = steady_clock::now() + seconds(5);
    int status = 0;
    // A short wait between looks: this runs only on the way out.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (steady_clock::now() > limit) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    pid_ = -1;
}

}  // namespace orrin
