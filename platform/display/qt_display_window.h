#pragma once
// QtDisplayWindow: a QWidget as the window a display device presents into,
// the platform's side of that window. It reports the widget's client size in
// device pixels, keeps the presenter that shows frames in it (the window
// system's for the path, Qt's painting where it offers none), and tells bound devices that the display is lost when
// the widget's size really changes or the window system unmaps it.
//
//   QtDisplayWindow window(widget, FramePath::Direct);   // the widget outlives it
//   device->SetCooperativeLevel(&window, ...);

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/display/display_window.h"
#include "platform/display/presenter.h"
#include "platform/windowing/window_system.h"

namespace orrin {

class QtDisplayWindow final : public QObject, public DisplayWindow {
public:
    QtDisplayWindow(QWidget* widget, FramePath path);
    ~QtDisplayWindow() override;

    TSize ClientSize() const override;
    bool IsMapped() const override { return mapped_; }
    Presenter& GetPresenter() override { return redirect_ != nullptr ? *redirect_ : *presenter_; }

    // The presenter that shows frames in the widget.
    Presenter& WindowPresenter() { return *presenter_; }
    // Frames go to `presenter` instead of the widget, until called with null
    // (tests and benchmarks record or time them).
    void RedirectFrames(Presenter* presenter) { redirect_ = presenter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    std::unique_ptr<Presenter> presenter_;
    Presenter* redirect_ = nullptr;
    bool mapped_ = true;
};

}  // namespace orrin
