#pragma once
// UnpaintedWindow: keeps Qt from ever painting a widget's window, for a
// presenter that puts its frames there itself. Qt keeps the window and its
// input. Before the first frame the window shows nothing of its own (no
// blank backing store, no black), so the first thing on the screen is that
// frame; afterwards Qt's repaints would only cover it.
//
//   UnpaintedWindow unpainted(widget, [this] { ShowAgain(); });
//
// `showAgain` runs where the window's content may be gone: when it is
// exposed, and (once the events of that change are through) when Qt asks
// the widget for a paint without an expose reaching the window, as when
// every monitor went off and on again. Qt paints as usual once this goes.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace orrin {

class UnpaintedWindow final : public QObject {
public:
    UnpaintedWindow(QWidget* widget, std::function<void()> showAgain);
    ~UnpaintedWindow() override;
    UnpaintedWindow(const UnpaintedWindow&) = delete;
    UnpaintedWindow& operator=(const UnpaintedWindow&) = delete;

    // The widget's window once the widget has one (it is made when the
    // widget is first shown), else null.
    QWindow* Window();
    bool IsExposed() { return Window() != nullptr && Window()->isExposed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    QPointer<QWindow> window_;
    std::function<void()> showAgain_;
};

}  // namespace orrin
