#include "platform/forms/toolkit_notes.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace orrin {
namespace {

QtMessageHandler passOn = nullptr;
bool installed = false;

// Qt's Wayland keyboard follows the keyboard onto every surface of the
// connection, also onto the program's own covers, which are no windows of
// Qt's: it then says it has no window to watch, on entering and on leaving.
constexpr const char* kNotes[] = {
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "QObject::connect(QtWaylandClient::QWaylandWindow, QtWaylandClient::QWaylandInputDevice::Keyboard): invalid nullptr parameter",
    "QObject::disconnect: Unexpected nullptr parameter",
};

bool NobodyCaused(const QString& message) {
    for (const char* note : kNotes)
        if (message.startsWith(QLatin1String(note))) return true;
    return false;
}

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && NobodyCaused(message)) return;
    if (passOn) {
        passOn(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
}

}  // namespace

void DropToolkitNotesNobodyCaused() {
    if (installed) return;
    installed = true;
    passOn = qInstallMessageHandler(FilterMessage);
}

}  // namespace orrin
