#include "platform/forms/toolkit_notes.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace orrin {
namespace {

QtMessageHandler passOn = nullptr;
bool installed = false;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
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
