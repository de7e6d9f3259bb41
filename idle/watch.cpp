/*
 * Runs the saver from one poll loop on one thread. The idle source and the inhibitions only record
 * what happened, through callbacks that fill a list and set a flag; the top of the loop turns
 * these into starting or ending the saver or arming the timer. Signals and the timer arrive as
 * descriptors, so no work is done in a signal handler. A round settles what is pending, asks the
 * sources what to poll for, sleeps, then hands the results back.
 */
#include "idle/watch.h"

#include "idle/saver_process.h"
#include "platform/idle/inhibitions.h"
#include "platform/core/fd.h"
#include "platform/idle/open_idle_source.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace orrin {
namespace {

// The signals the watch reads from a descriptor instead of being interrupted.
sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, s);
    return set;
}

// Fires once, since it_interval stays zero. 1500 ms becomes 1 s and 500,000,000 ns, which keeps
// tv_nsec below a full second as timerfd requires.
void ArmTimer(int fd, std::chrono::milliseconds after) {
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(after.count() / 1000);
    when.it_value.tv_nsec = static_cast<long>(after.count() % 1000) * 1'000'000;
    timerfd_settime(fd, 0, &when, nullptr);
}

// An all-zero it_value is what stops a timerfd.
void DisarmTimer(int fd) {
    const itimerspec off{};
    timerfd_settime(fd, 0, &off, nullptr);
}

}  // namespace

// Takes the largest unit that divides evenly: 7200 s gives "2 h", 5400 s gives "90 min". Parts of
// a second are dropped.
std::string DescribeDuration(std::chrono::milliseconds duration) {
    const auto seconds = duration.count() / 1000;
    if (seconds % 3600 == 0) return std::to_string(seconds / 3600) + " h";
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds) + " s";
}

int RunIdleWatch(std::chrono::milliseconds timeout, const std::string& saver_program) {
    const sigset_t watched = WatchedSignals();
    // A signalfd needs its signals blocked: left unblocked, SIGTERM would take its default action
    // and end the watch before it could stop the saver.
    sigprocmask(SIG_BLOCK, &watched, nullptr);
    const Fd signals(signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK));
    const Fd timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (signals.get() < 0 || timer.get() < 0) {
        std::perror("orrin-idle");
        return 1;
    }

    // Declared ahead of the source and the inhibitions, because their callbacks hold references to
    // these two.
    std::vector<IdleChange> changes;
    bool released = false;
    auto bus = SessionBus::Open();
    auto source = OpenIdleSource(timeout, [&changes](IdleChange c) { changes.push_back(c); }, bus.get());
    if (!source) {
        std::fprintf(stderr,
                     "orrin-idle: this session offers no idle time to watch (no Wayland ext_idle_notifier_v1 or "
                     "org_kde_kwin_idle, no GNOME idle monitor on the session bus, no X server with IDLETIME)\n");
        return 1;
    }
    // A source without a descriptor of its own depends on the bus, so for it the loss of the bus
    // ends the watch.
    const bool source_on_bus = source->BeforePoll().fd < 0;
    std::fprintf(stderr, "orrin-idle: watching %s; the saver starts after %s idle\n", source->Name().c_str(),
                 DescribeDuration(timeout).c_str());
    std::unique_ptr<Inhibitions> inhibitions;
    if (bus) inhibitions = Inhibitions::Start(*bus, [&released] { released = true; });
    if (inhibitions && !inhibitions->Description().empty())
        std::fprintf(stderr, "orrin-idle: keeping the saver away while there are %s\n",
                     inhibitions->Description().c_str());

    SaverProcess saver(saver_program);
    bool idle = false;
    auto held = [&] { return inhibitions && inhibitions->Held(); };
    // Used both when idleness begins and when the timer fires; the conditions are tested at that
    // moment because an inhibition may have begun while the timer ran.
    auto start_if_due = [&] {
        if (idle && !saver.Running() && !held()) (void)saver.Start();
    };

    for (;;) {
        for (const IdleChange change : changes) {
            // A new change overrides a count begun at the end of an inhibition.
            DisarmTimer(timer.get());
            idle = change == IdleChange::Idle;
            if (idle) {
                start_if_due();
            } else {
                saver.Terminate();
            }
        }
        changes.clear();
        // The idle time counts afresh from the end of an inhibition, as if
        // the user had been active then.
        if (released && idle && !saver.Running()) ArmTimer(timer.get(), timeout);
        released = false;

        std::vector<pollfd> fds{{signals.get(), POLLIN, 0}, {timer.get(), POLLIN, 0}};
        const PollRequest wanted = source->BeforePoll();
        // Pushed even when the fd is negative, which poll ignores, so that the source keeps index
        // 2 and the bus index 3.
        fds.push_back({wanted.fd, wanted.events, 0});
        if (bus) {
            const PollRequest on_bus = bus->BeforePoll();
            fds.push_back({on_bus.fd, on_bus.events, 0});
        }
        // What the sources handled while getting ready is acted on before sleeping.
        if (!changes.empty() || released) continue;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("orrin-idle: poll");
            break;
        }
        bool quit = false;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            // Drains the descriptor, as several signals may be waiting; a quit is only noted, so
            // the rest of the round still runs.
            while (read(signals.get(), &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGCHLD) {
                    saver.Reap();
                } else {
                    quit = true;
                }
            }
        }
        if (fds[1].revents & POLLIN) {
            uint64_t expirations = 0;
            if (read(timer.get(), &expirations, sizeof expirations) == sizeof expirations) start_if_due();
        }
        if (bus && !bus->AfterPoll(fds[3].revents)) {
            if (source_on_bus) break;
            std::fprintf(stderr, "orrin-idle: the session bus is gone; inhibitors are no longer heard\n");
            // The inhibitions were started on this bus, so they go before it. From here held()
            // answers false.
            inhibitions.reset();
            bus.reset();
        }
        if (!source->AfterPoll(fds[2].revents)) break;  // the session is gone
        if (quit) break;
    }
    saver.Stop();
    return 0;
}

}  // namespace orrin
