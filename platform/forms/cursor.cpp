/*
 * Counts show and hide requests and keeps one application-wide blank override cursor in place
 * while the count is negative.
 */
#include "platform/forms/cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/forms/monitors.h"

namespace orrin {
namespace {
int displayCount = 0;
bool overridden = false;
}  // namespace

int ShowCursor(bool show) {
    displayCount += show ? 1 : -1;
    const bool hide = displayCount < 0;
    // Counts 0, -1, -2, -1, 0 push once and pop once. Without an application, only the count
    // moves.
    if (hide != overridden && QGuiApplication::instance()) {
        if (hide) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        else QGuiApplication::restoreOverrideCursor();
        overridden = hide;
    }
    return displayCount;
}

int CursorDisplayCount() { return displayCount; }

TPoint GetCursorPos() {
    return PointerDevicePosition(QPointF(QCursor::pos()));
}

}  // namespace orrin
