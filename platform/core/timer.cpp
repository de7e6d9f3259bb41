#include "platform/core/timer.h"

#include <QTimer>

#include "platform/core/application.h"

namespace orrin {

TTimer::TTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer) Application().Guarded([this] { OnTimer(); });
    });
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
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

}  // namespace orrin
