#include "platform/display/qt_fallback.h"

#include <utility>

namespace orrin {

QtFallback::QtFallback(QWidget* widget, std::unique_ptr<DirectPresenter> direct)
    : widget_(widget), direct_(std::move(direct)) {
    if (!direct_ && widget_) qt_ = std::make_unique<QtPresenter>(widget_);
}

QtFallback::~QtFallback() = default;

void QtFallback::Present(const Frame& frame, std::span<const TRect> changed) {
    if (direct_) {
        direct_->Present(frame, changed);
        if (!direct_->Failed()) return;
        // The direct one lets go of the window first (it kept Qt from
        // painting it), then Qt paints, this frame whole.
        direct_.reset();
        if (!widget_) return;
        qt_ = std::make_unique<QtPresenter>(widget_);
        qt_->PresentWhole(frame);
        return;
    }
    if (qt_) qt_->Present(frame, changed);
}

void QtFallback::Expect(int32_t width, int32_t height) {
    if (direct_) direct_->Expect(width, height);
}

bool QtFallback::ReadyForFrame() { return direct_ ? direct_->ReadyForFrame() : true; }

}  // namespace orrin
