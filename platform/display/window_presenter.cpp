#include "platform/display/window_presenter.h"

#include <span>

#include "platform/display/qt_presenter.h"
#include "platform/x11/shm_presenter.h"
#include "platform/wayland/wayland_presenter.h"

namespace orrin {
namespace {

using PresenterMaker = std::unique_ptr<Presenter> (*)(QWidget*);

std::unique_ptr<Presenter> ShmFor(QWidget* widget) { return ShmPresenter::Create(widget); }
std::unique_ptr<Presenter> WaylandFor(QWidget* widget) { return WaylandPresenter::Create(widget); }
std::unique_ptr<Presenter> QtFor(QWidget* widget) { return std::make_unique<QtPresenter>(widget); }

// Most direct first; each gives nothing where its display server or protocol
// is not there, and Qt's painting, last, works everywhere.
constexpr PresenterMaker kDirectFirst[] = {&ShmFor, &WaylandFor, &QtFor};
constexpr PresenterMaker kQtOnly[] = {&QtFor};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(QWidget* widget, FramePath path) {
    const std::span<const PresenterMaker> makers =
        path == FramePath::Direct ? std::span<const PresenterMaker>(kDirectFirst) : std::span<const PresenterMaker>(kQtOnly);
    for (PresenterMaker make : makers)
        if (auto presenter = make(widget)) return presenter;
    return nullptr;  // not reached: Qt's painting is always there
}

}  // namespace orrin
