#pragma once
// The choice of a window's presenter: the most direct way this display offers
// to get frames into the widget's own window, Qt's painting where nothing
// more direct works.
//
//   std::unique_ptr<Presenter> presenter = MakeWindowPresenter(widget, FramePath::Direct);

#include <QWidget>
#include <memory>

#include "platform/display/presenter.h"

namespace orrin {

enum class FramePath {
    // The most direct presenter the display server offers (MIT-SHM on X,
    // shared-memory buffers on Wayland).
    Direct,
    // Always through Qt's painting, which leaves the widget's own paintEvent
    // showing until the first frame (the preview paints its picture itself).
    QtPainting,
};

std::unique_ptr<Presenter> MakeWindowPresenter(QWidget* widget, FramePath path = FramePath::Direct);

}  // namespace orrin
