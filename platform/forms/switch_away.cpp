#include "platform/forms/switch_away.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include "platform/core/clock.h"
#include "platform/forms/wayland_covers.h"
#include "platform/forms/wayland_seat.h"

namespace orrin {
namespace {

// Long enough for the seat's news that travels with a keyboard's leave, and
// short enough that nobody sees the wait.
constexpr int kSeatNewsMs = 150;

}  // namespace

void WhenSwitchedAway(QObject* context, std::function<void()> handler) {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Covering the outputs, the program's keyboard is the covers': Qt's window
    // is not what the user sees.
    if (wayland) WhenCoversLoseKeyboard(context, handler);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, context,
                     [context, handler, wayland](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) return;
                         if (!wayland) {
                             handler();
                             return;
                         }
                         if (OutputsCovered()) return;
                         const uint32_t since = timeGetTime();
                         QTimer::singleShot(kSeatNewsMs, context, [handler, since] {
                             if (QGuiApplication::applicationState() == Qt::ApplicationActive || OutputsCovered()) return;
                             if (KeyboardGoneSince(since - kSeatNewsMs)) return;
                             handler();
                         });
                     });
}

}  // namespace orrin
