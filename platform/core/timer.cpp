/*
 * A repeating timer built from a single-shot QTimer that is armed again at each expiry. This lets
 * an expiry be checked against the time the process was stopped before it counts as a tick.
 */
#include "platform/core/timer.h"

#include <QTimer>

#include "platform/core/application.h"
#include "platform/core/clock.h"

namespace orrin {

TTimer::TTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Expired(); });
    Update();
}

TTimer::~TTimer() = default;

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

bool TTimer::Running() const { return timer_->isActive(); }

void TTimer::Update() {
    timer_->stop();
    if (enabled_ && interval_ > 0) Arm(interval_);
}

// Notes the clock and the pause total at the start, the two readings Expired measures from.
void TTimer::Arm(int32_t milliseconds) {
    armedAt_ = timeGetTime();
    pausedAtArm_ = PausedMilliseconds();
    timer_->start(milliseconds);
}

void TTimer::Expired() {
    // A stop of the process in between does not count: wait out the rest.
    const uint32_t paused = PausedMilliseconds() - pausedAtArm_;
    if (paused != 0) {
        const uint32_t active = (timeGetTime() - armedAt_) - paused;
        if (static_cast<int64_t>(active) < interval_) {
            const int32_t rest = interval_ - static_cast<int32_t>(active);
            // With an interval of 1000, 1000 ms elapsed and 300 of them paused, active is 700 and
            // rest 300. Dating the start back by 700 lets a further pause be measured the same
            // way.
            armedAt_ = timeGetTime() - active;
            pausedAtArm_ = PausedMilliseconds();
            timer_->start(rest);
            return;
        }
    }
    // Armed before the handler runs, so a handler that disables the timer or changes its interval
    // has the last word.
    Arm(interval_);
    if (OnTimer) Application().Guarded([this] { OnTimer(); });
}

}  // namespace orrin
