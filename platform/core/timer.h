#pragma once
// TTimer: a timer on the user-interface thread. An interval of zero or below
// never ticks; enabling starts it with a fresh interval.

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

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
    std::unique_ptr<QTimer> timer_;
    int32_t interval_ = 1000;
    bool enabled_ = true;
};

}  // namespace orrin
