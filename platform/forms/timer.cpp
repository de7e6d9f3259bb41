/*
 * Runs a one-shot kernel timer that is armed again after every expiry. Both setters go through
 * Update, which disarms and then arms anew if ticks are wanted. The notifier brings an expiry into
 * the Qt event loop, where Expired either ticks or waits out time lost to a stop.
 */
#include "platform/forms/timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/core/clock.h"
#include "platform/forms/application.h"

namespace orrin {

TTimer::TTimer() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            uint64_t expirations = 0;
            // If the timer was set again after the notifier woke, this non-blocking read finds no
            // expiry and the stale wake-up is dropped.
            if (::read(fd_.get(), &expirations, sizeof expirations) == sizeof expirations && armed_) Expired();
        });
    }
    Update();
}

TTimer::~TTimer() {
    notifier_.reset();  // before the descriptor it watches closes
}

void TTimer::SetInterval(int32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

bool TTimer::Running() const { return armed_; }

void TTimer::Update() {
    Disarm();
    if (enabled_ && interval_ > 0) Arm(interval_);
}

void TTimer::Disarm() {
    armed_ = false;
    if (!fd_) return;
    const itimerspec off{};
    ::timerfd_settime(fd_.get(), 0, &off, nullptr);
}

void TTimer::Arm(int32_t milliseconds) {
    armedAt_ = timeGetTime();
    pausedAtArm_ = PausedMilliseconds();
    if (!fd_) return;
    itimerspec due{};
    due.it_value.tv_sec = milliseconds / 1000;
    due.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    ::timerfd_settime(fd_.get(), 0, &due, nullptr);
    armed_ = true;
}

void TTimer::Expired() {
    // A stop of the process in between does not count: wait out the rest.
    const uint32_t paused = PausedMilliseconds() - pausedAtArm_;
    if (paused != 0) {
        const uint32_t active = (timeGetTime() - armedAt_) - paused;
        if (static_cast<int64_t>(active) < interval_) {
            // Interval 1000, 5000 elapsed, 4300 of them stopped: active is 700, rest 300. armedAt_
            // then goes back by 700, so a second stop is still measured against the whole
            // interval.
            const int32_t rest = interval_ - static_cast<int32_t>(active);
            Arm(rest);
            armedAt_ = timeGetTime() - active;
            return;
        }
    }
    // Armed before the handler runs, so a handler that disables the timer or changes its interval
    // has the last word.
    Arm(interval_);
    if (OnTimer) Application().Guarded([this] { OnTimer(); });
}

}  // namespace orrin
