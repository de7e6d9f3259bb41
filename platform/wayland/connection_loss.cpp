#include "platform/wayland/connection_loss.h"

#include <wayland-client.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/wayland/qt_wayland.h"

namespace orrin {
namespace {

std::atomic<wl_display*> qtDisplay{nullptr};
QtMessageHandler previousHandler = nullptr;

void EndWithZeroIfTheConnectionBroke(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    // Any message while the connection is broken comes from its end: the
    // last thing Qt does is end the process with status 1. Every write of the
    // program is complete on disk when it returns, and the compositor frees
    // what the process held there.
    wl_display* display = qtDisplay.load();
    if (display == nullptr || wl_display_get_error(display) == 0) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

void EndWithStatusZeroWhenTheCompositorGoes() {
    wl_display* display = QtWaylandDisplay();
    if (display == nullptr) return;
    if (qtDisplay.exchange(display) == nullptr) previousHandler = qInstallMessageHandler(EndWithZeroIfTheConnectionBroke);
}

}  // namespace orrin
