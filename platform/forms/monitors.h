#pragma once
// The desktop's monitors in device pixels, windows placed in device pixels,
// and black windows over every monitor but the primary one.
//
// Qt places windows and reports positions in logical pixels: device pixels
// divided by the device pixel ratio, each monitor keeping its own top-left
// corner. The saver measures in device pixels; these calls translate.

#include <QInputEvent>
#include <QObject>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/geometry.h"

class QPointF;
class QScreen;
class QWidget;

namespace orrin {

// The logical extent whose device extent covers `devicePixels` at `ratio`:
// rounded up when the ratio does not divide it.
constexpr int32_t LogicalExtentCovering(int32_t devicePixels, double ratio) {
    if (ratio <= 0) return devicePixels;
    const double logical = devicePixels / ratio;
    const auto whole = static_cast<int32_t>(logical);
    // A quotient that misses a whole number only by rounding is that number.
    return logical - whole > 1e-6 ? whole + 1 : whole;
}

// A monitor in device pixels, desktop coordinates.
TRect DeviceRectOf(const QScreen& screen);
// The primary monitor in device pixels, desktop coordinates; empty without one.
TRect PrimaryMonitorRect();

// A position in Qt's desktop coordinates (logical pixels, fractions kept) in
// device pixels, through the monitor it lies on.
TPoint DevicePoint(const QPointF& logical);
// Where the pointer is, in device pixels of the desktop, for a pointer event
// at `logical`. Qt rounds event positions to whole logical pixels (two device
// pixels at ratio 2): where the window system tells the pointer's place itself
// (the X server's device pixel, a compositor's reported travel from a fixed
// start) that wins over `logical` (WindowSystem::PointerNow).
TPoint PointerDevicePosition(const QPointF& logical);
// The display server's time of an input event (an X server's clock on X).
uint32_t ServerTime(const QInputEvent& event);

// Puts the window at `rect`, in device pixels: desktop coordinates for a
// top-level window, its parent's for a child. The window covers the whole
// rectangle (a child is clipped by its parent, a full-screen window by its
// monitor), and ClientSizeInDevicePixels reports the rectangle's size for as
// long as the window keeps the logical size that it was given here.
void PlaceInDevicePixels(QWidget& window, const TRect& rect);
TSize ClientSizeInDevicePixels(const QWidget& window);

// Shows a full-screen window afresh when it lacks the keyboard, where the
// window system moves full-screen windows with workspaces. Wayland compositors keep windows in workspaces: when a monitor goes, the
// workspace that had the keyboard moves onto a remaining monitor, in front of
// the one that was there (the saver's window with it), and a window that is
// full screen already has no request that brings it back. Shown afresh, it
// opens in front on its monitor, and gets the keyboard where that workspace
// has it. A window that has the keyboard is in front already; elsewhere
// windows stay where they were put.
void KeepFullScreenInFront(QWidget& window);

// Black windows over every monitor but the primary one, shown for as long as
// the object lives (where the compositor has a layer shell, its covers over
// every monitor instead: CoverOutputs), following monitors that come, go and change. Their input
// is reported like the saver window's own: keys, buttons, and moves with the
// pointer's desktop position in device pixels (PointerDevicePosition). Any change of the monitors
// (the primary one included) is reported once the covers have followed it.
class MonitorCovers : public QObject {
public:
    MonitorCovers();
    ~MonitorCovers() override;
    MonitorCovers(const MonitorCovers&) = delete;
    MonitorCovers& operator=(const MonitorCovers&) = delete;

    std::function<void()> OnKey;
    std::function<void()> OnButton;
    std::function<void(TPoint, uint32_t)> OnMove;  // where, and the server's time of it
    std::function<void()> OnMonitorsChanged;

    size_t Count() const { return covers_.size(); }
    // Takes the covers away and stops following the monitors (the saver is
    // closing; the object may still be inside one of its covers' handlers).
    void Hide();

private:
    void Rebuild();
    void ScheduleRebuild();

    std::vector<std::unique_ptr<QWidget>> covers_;
    std::vector<QMetaObject::Connection> screenConnections_;
    bool rebuildScheduled_ = false;
    bool hidden_ = false;
    bool layerCovered_ = false;  // the compositor's layer shell covers every monitor (wayland_covers.h)
};

}  // namespace orrin
