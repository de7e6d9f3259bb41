#pragma once
// QtPresenter: shows presented frames 1:1 in a QWidget — a full-screen
// top-level window or a native child of a foreign window alike.
//
//   QtPresenter presenter(widget);    // the widget (or its owner) keeps it
//   presenter.Present(frame, changed);   // from Flip
//
// Present converts the changed rectangles of the RGB565 frame (all of it
// when it holds no frame of that size) into a 32-bit image kept by the
// presenter (reallocated only when the frame size changes) and schedules a
// repaint of them. The presenter filters the widget's paint events: while it holds
// a frame it paints that frame at the top-left in device pixels (the rest of
// the widget black) and the widget's own paintEvent does not run; without a
// frame the widget paints as usual. Owners should set
// Qt::WA_OpaquePaintEvent so that Qt does not clear the widget first.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/display/presenter.h"

class QPainter;

namespace orrin {

class QtPresenter final : public QObject, public Presenter {
public:
    explicit QtPresenter(QWidget* widget);
    ~QtPresenter() override;
    QtPresenter(const QtPresenter&) = delete;
    QtPresenter& operator=(const QtPresenter&) = delete;

    void Present(const Frame& frame, std::span<const TRect> changed) override;

    bool HasFrame() const { return hasFrame_; }
    // The last frame as shown (QImage::Format_RGB32).
    const QImage& Image() const { return image_; }
    // Drops the frame; the widget paints itself again.
    void Clear();
    // Paints the frame as the filter does (for owners that paint themselves).
    void Paint(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;  // the widget may go first
    QImage image_;
    bool hasFrame_ = false;
};

}  // namespace orrin
