#include "platform/forms/switch_away.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include "platform/core/clock.h"
#include "platform/windowing/window_system.h"

namespace orrin {
namespace {

// Long enough for the seat's news that travels with a keyboard's leave, and
// short enough that nobody sees the wait.
constexpr int kSeatNewsMs = 150;

}  // namespace

void WhenSwitchedAway(QObject* context, std::function<void()> handler) {
    const bool keyboardsMayGo = CurrentWindowSystem().ActivationFollowsKeyboards();
    // Covering the outputs, the program's keyboard is the covers': Qt's window
    // is not what the user sees.
    CurrentWindowSystem().WhenCoversLoseKeyboard(context, handler);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, context,
                     [context, handler, keyboardsMayGo](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) return;
                         if (!keyboardsMayGo) {
                             handler();
                             return;
                         }
                         if (CurrentWindowSystem().OutputsCovered()) return;
                         const uint32_t since = timeGetTime();
                         QTimer::singleShot(kSeatNewsMs, context, [handler, since] {
                             if (QGuiApplication::applicationState() == Qt::ApplicationActive ||
                                 CurrentWindowSystem().OutputsCovered())
                                 return;
                             if (CurrentWindowSystem().KeyboardGoneSince(since - kSeatNewsMs)) return;
                             handler();
                         });
                     });
}

}  // namespace orrin
