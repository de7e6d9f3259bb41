#include "platform/wayland/qt_wayland.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace orrin {
namespace {

// Qt 6.4 names its Wayland objects only through the platform's native
// interface (its public Wayland interface came later). Other platforms'
// interfaces know no Wayland resource and name none.
QPlatformNativeInterface* WaylandInterface() {
    return qGuiApp != nullptr ? QGuiApplication::platformNativeInterface() : nullptr;
}

}  // namespace

wl_display* QtWaylandDisplay() {
    QPlatformNativeInterface* native = WaylandInterface();
    return native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

wl_surface* QtWaylandSurface(QWindow* window) {
    QPlatformNativeInterface* native = WaylandInterface();
    if (native == nullptr || window == nullptr || window->handle() == nullptr) return nullptr;
    return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

}  // namespace orrin
