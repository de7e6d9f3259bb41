#include "platform/display/unpainted_window.h"

#include <QEvent>
#include <QMetaObject>
#include <utility>

namespace orrin {

UnpaintedWindow::UnpaintedWindow(QWidget* widget, std::function<void()> showAgain)
    : widget_(widget), showAgain_(std::move(showAgain)) {
    widget_->installEventFilter(this);
    Window();
}

UnpaintedWindow::~UnpaintedWindow() {
    if (widget_) widget_->removeEventFilter(this);
    if (window_) window_->removeEventFilter(this);
}

QWindow* UnpaintedWindow::Window() {
    QWindow* handle = widget_ ? widget_->windowHandle() : nullptr;
    if (handle != nullptr && handle != window_) {
        if (window_) window_->removeEventFilter(this);
        window_ = handle;
        window_->installEventFilter(this);
    }
    return window_;
}

bool UnpaintedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        if (event->type() != QEvent::Paint) {
            Window();  // the window is made when the widget is first shown
            return QObject::eventFilter(watched, event);
        }
        // Nothing is drawn into Qt's backing store.
        QMetaObject::invokeMethod(this, [this] { showAgain_(); }, Qt::QueuedConnection);
        return true;
    }
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Expose: {
            // Qt would answer by putting its backing store on the window: a
            // blank screen before the first frame, a black flash over a later one.
            const bool exposed = window_->isExposed();
            widget_->setAttribute(Qt::WA_Mapped, exposed);
            if (exposed) showAgain_();
            return true;
        }
        case QEvent::UpdateRequest:
            return true;  // the same for Qt's own repaints
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace orrin
