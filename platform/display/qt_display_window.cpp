#include "platform/display/qt_display_window.h"

#include <QEvent>
#include <QResizeEvent>

#include "platform/display/qt_presenter.h"
#include "platform/forms/monitors.h"

namespace orrin {

QtDisplayWindow::QtDisplayWindow(QWidget* widget, FramePath path)
    : widget_(widget), presenter_(CurrentWindowSystem().MakePresenter(widget, path)) {
    if (!presenter_) presenter_ = std::make_unique<QtPresenter>(widget);
    widget_->installEventFilter(this);
}

QtDisplayWindow::~QtDisplayWindow() {
    if (widget_) widget_->removeEventFilter(this);
}

TSize QtDisplayWindow::ClientSize() const { return widget_ ? ClientSizeInDevicePixels(*widget_) : TSize{}; }

bool QtDisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Resize: {
            // Only a real change of size loses the display. The resize that Qt
            // sends when the window is first shown (no old size) finds the flip
            // chain made at this very size; a size that no longer matches is
            // caught at Flip.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->oldSize().isValid() && resize->size() != resize->oldSize()) NotifyDisplayLost();
            break;
        }
        case QEvent::Show:
            mapped_ = true;
            break;
        case QEvent::Hide:
            // Hidden by the window system (unmapped, minimised), not by the program closing it.
            if (event->spontaneous()) {
                mapped_ = false;
                NotifyDisplayLost();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace orrin
