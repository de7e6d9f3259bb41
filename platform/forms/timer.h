#pragma once
// TTimer: a timer on the user-interface thread. An interval of zero or below
// never ticks; enabling starts it with a fresh interval. Time the process
// spends stopped does not count toward an interval. Each timer owns a timer
// descriptor made once, so starting and stopping it allocates nothing (the
// saver restarts its switch timer inside a frame).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/fd.h"

class QSocketNotifier;

namespace orrin {

class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether the timer will tick: enabled with a positive interval.
    bool Running() const;

    std::function<void()> OnTimer;

private:
    void Update();
    void Arm(int32_t milliseconds);
    void Expired();

    void Disarm();

    Fd fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool armed_ = false;
    int32_t interval_ = 1000;
    bool enabled_ = true;
    uint32_t armedAt_ = 0;      // clock reading when the current interval began
    uint32_t pausedAtArm_ = 0;  // stopped time counted so far, at that moment
};

}  // namespace orrin
