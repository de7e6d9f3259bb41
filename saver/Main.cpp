#include "saver/Main.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app/preview_globals.h"
#include "platform/core/exception.h"
#include "platform/core/x11.h"
#include "settings/settings_store.h"

namespace orrin {

TForm1::TForm1() {
    setWindowTitle("Veltrane");
    setWindowFlags(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    resize(699, 425);
    if (previewMode) {
        // The window is created as a child of the host's window; a handle that
        // names no window makes creation fail.
        if (!IsWindow(previewParent)) throw EWindowError("ウィンドウを作成できません");
    }
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    settings_ = LoadSettings();
    if (previewMode) {
        resize(previewRect.Width(), previewRect.Height());
        return;
    }
    if (auto* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
}

void TForm1::ShowForm() {
    if (previewMode) {
        winId();
        if (QWindow* host = QWindow::fromWinId(previewParent)) windowHandle()->setParent(host);
        move(0, 0);
        show();
        return;
    }
    showFullScreen();
}

}  // namespace orrin
