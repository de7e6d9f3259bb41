/*
 * Holds the run's one backend in a function-local static, filled with Qt alone when the first
 * question comes before any backend.
 */
#include "platform/windowing/window_system.h"

#include "platform/windowing/qt_alone.h"

namespace orrin {
namespace {

std::unique_ptr<WindowSystem>& Chosen() {
    static std::unique_ptr<WindowSystem> chosen;
    return chosen;
}

}  // namespace

WindowSystem& CurrentWindowSystem() {
    if (!Chosen()) Chosen() = std::make_unique<QtAlone>();
    return *Chosen();
}

void UseWindowSystem(std::unique_ptr<WindowSystem> backend) { Chosen() = std::move(backend); }

}  // namespace orrin
