#include "platform/display/qt_presenter.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/graphics/pixel_ops.h"

namespace orrin {

QtPresenter::QtPresenter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }

QtPresenter::~QtPresenter() {
    if (widget_) widget_->removeEventFilter(this);
}

void QtPresenter::Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) {
    if (!widget_ || width <= 0 || height <= 0) return;
    if (image_.width() != width || image_.height() != height) image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) return;
    image_.setDevicePixelRatio(widget_->devicePixelRatioF());  // a no-op unless it changed
    const auto* source = reinterpret_cast<const std::byte*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        ExpandRow565ToRgb32(reinterpret_cast<const Rgb565*>(source + static_cast<ptrdiff_t>(y) * pitchBytes),
                            reinterpret_cast<uint32_t*>(image_.scanLine(y)), width);
    }
    hasFrame_ = true;
    widget_->update();
}

void QtPresenter::Clear() {
    hasFrame_ = false;
    if (widget_) widget_->update();
}

void QtPresenter::Paint(QPainter& painter) const {
    if (!hasFrame_ || !widget_) return;
    // One image pixel is one device pixel whatever the scaling of the screen.
    const qreal ratio = image_.devicePixelRatio();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), image_);
    const QRect covered(0, 0, static_cast<int>(image_.width() / ratio), static_cast<int>(image_.height() / ratio));
    const QRegion rest = QRegion(widget_->rect()).subtracted(covered);
    for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

bool QtPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Paint && hasFrame_) {
        QPainter painter(widget_);
        Paint(painter);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orrin
