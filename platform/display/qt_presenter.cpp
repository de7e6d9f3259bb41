/*
 * Converts RGB565 frames into a 32-bit QImage and paints it in the widget through an event filter.
 * Present converts the changed rectangles and only requests repaints; the drawing happens when a
 * paint event reaches eventFilter, which calls Paint. hasFrame_ decides who paints: before the
 * first frame and after Clear, paint events go on to the widget itself.
 */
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

void QtPresenter::Present(const Frame& frame, std::span<const TRect> changed) {
    if (!widget_ || frame.IsEmpty()) return;
    const int32_t width = frame.width;
    const int32_t height = frame.height;
    const TRect whole{0, 0, width, height};
    // A new QImage has uninitialised pixels, so its first frame must be converted whole. After
    // Clear an image of the right size is reused, but the frame is again taken whole.
    if (!hasFrame_ || image_.width() != width || image_.height() != height) {
        if (image_.width() != width || image_.height() != height) image_ = QImage(width, height, QImage::Format_RGB32);
        changed = std::span<const TRect>(&whole, 1);
    }
    // A QImage that could not get its memory is null and has no rows to write to.
    if (image_.isNull()) return;
    image_.setDevicePixelRatio(widget_->devicePixelRatioF());  // a no-op unless it changed
    // At a ratio of 1.5, device pixels 10 to 20 are logical 6.67 to 13.33, so the update below
    // covers 6 to 14 and misses no edge.
    const qreal ratio = image_.devicePixelRatio();
    for (const TRect& c : changed) {
        const TRect r = c.Intersect(whole);
        if (r.IsEmpty()) continue;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            ExpandRow565ToRgb32(reinterpret_cast<const Rgb565*>(frame.Row(y)) + r.left,
                                reinterpret_cast<uint32_t*>(image_.scanLine(y)) + r.left, r.Width());
        }
        // Device pixels to the widget's logical ones, rounded outwards.
        widget_->update(QRectF(r.left / ratio, r.top / ratio, r.Width() / ratio, r.Height() / ratio).toAlignedRect());
    }
    hasFrame_ = true;
}

void QtPresenter::Clear() {
    hasFrame_ = false;
    if (widget_) widget_->update();
}

void QtPresenter::Paint(QPainter& painter) const {
    if (!hasFrame_ || !widget_) return;
    // One image pixel is one device pixel whatever the scaling of the screen.
    const qreal ratio = image_.devicePixelRatio();
    // Source mode replaces what is beneath instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), image_);
    // Cut to whole logical pixels: 101 image pixels at a ratio of 2 count as 50, and the widget's
    // area beyond that is filled black.
    const QRect covered(0, 0, static_cast<int>(image_.width() / ratio), static_cast<int>(image_.height() / ratio));
    const QRegion rest = QRegion(widget_->rect()).subtracted(covered);
    for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

bool QtPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Paint && hasFrame_) {
        QPainter painter(widget_);
        Paint(painter);
        // Returning true stops the event here, so the widget's own paintEvent does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orrin
