#include "platform/windowing/display_loss_guard.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace orrin {
namespace {

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGABRT};

// One guard at a time: the handlers read these.
std::array<int, 4> watched{};
std::atomic<size_t> watchedCount{0};
std::array<struct sigaction, kFatalSignals.size()> previous{};

bool WatchedServerHasGone() {
    const size_t n = watchedCount.load();
    return n > 0 && AServerHasGone(std::span<const int>(watched.data(), n));
}

void EndWithZeroIfTheServerWent(int signal) {
    if (WatchedServerHasGone()) _exit(0);
    // Not ours to excuse: the handler that was there takes it. A fault
    // happens again as this returns, an abort raises again by itself.
    for (size_t i = 0; i < kFatalSignals.size(); ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &previous[i], nullptr);
}

// Qt's Wayland platform reports the broken connection and leaves with
// _exit, past every exit handler: its message is the last moment.
QtMessageHandler passOn = nullptr;
void EndWithZeroAfterAMessageIfTheServerWent(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (passOn != nullptr) {
        passOn(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
    if (!WatchedServerHasGone()) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

void EndWithZeroAtExitIfTheServerWent() {
    if (!WatchedServerHasGone()) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

bool AServerHasGone(std::span<const int> serverSockets) {
    for (const int socket : serverSockets) {
        if (socket < 0) return true;
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) continue;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
        char byte = 0;
        const ssize_t got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return true;
    }
    return false;
}

DisplayLossGuard::DisplayLossGuard(std::span<const int> serverSockets) {
    const size_t n = std::min(serverSockets.size(), watched.size());
    std::copy_n(serverSockets.begin(), n, watched.begin());
    watchedCount.store(n);
    // Both stay for the process, doing nothing once no guard watches.
    static const bool registered = [] {
        passOn = qInstallMessageHandler(EndWithZeroAfterAMessageIfTheServerWent);
        return std::atexit(EndWithZeroAtExitIfTheServerWent) == 0;
    }();
    (void)registered;
    struct sigaction guard {};
    guard.sa_handler = EndWithZeroIfTheServerWent;
    sigemptyset(&guard.sa_mask);
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &guard, &previous[i]);
}

DisplayLossGuard::~DisplayLossGuard() {
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &previous[i], nullptr);
    watchedCount.store(0);
}

}  // namespace orrin
