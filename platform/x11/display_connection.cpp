#include "platform/x11/display_connection.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace orrin {
namespace {

std::atomic<xcb_connection_t*> qtConnection{nullptr};

// Every write of the program is complete on disk when it returns (the hive
// is replaced atomically), and what the other exit handlers would tidy up
// lived on the display that is gone: ending at once loses nothing.
void EndWithZeroIfTheConnectionBroke() {
    xcb_connection_t* connection = qtConnection.load();
    if (!connection || !xcb_connection_has_error(connection)) return;
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

void EndWithStatusZeroWhenTheDisplayGoes() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    qtConnection.store(x11->connection());
    static const bool registered = std::atexit(EndWithZeroIfTheConnectionBroke) == 0;
    (void)registered;
}

void ForgetDisplayConnection() { qtConnection.store(nullptr); }

}  // namespace orrin
