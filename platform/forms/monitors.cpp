/*
 * Translates between Qt's logical pixels and device pixels, and keeps black windows over the
 * monitors beside the primary one. Both directions use a monitor's corner as the fixed point and
 * scale only distances from it. PlaceInDevicePixels leaves the exact device size on the widget as
 * properties, which ClientSizeInDevicePixels reads back. In MonitorCovers, screen signals lead to
 * one deferred rebuild and then to OnMonitorsChanged; where the window system covers the outputs
 * itself, no cover windows are made.
 */
#include "platform/forms/monitors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/windowing/window_system.h"

namespace orrin {
namespace {

constexpr const char* kPlacedDeviceSize = "orrinPlacedDeviceSize";
constexpr const char* kPlacedLogicalSize = "orrinPlacedLogicalSize";

// A missing screen or a ratio that is not positive counts as 1, so callers may divide by the
// result.
double Ratio(const QScreen* screen) { return screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0; }

}  // namespace

// A monitor keeps its top-left corner in both coordinate systems; its size is scaled.
TRect DeviceRectOf(const QScreen& screen) {
    const QRect logical = screen.geometry();
    const double ratio = Ratio(&screen);
    // At ratio 1.5, a logical 1280 by 720 becomes 1920 by 1080, with the corner left unscaled.
    return Bounds(logical.x(), logical.y(), static_cast<int32_t>(std::lround(logical.width() * ratio)),
                  static_cast<int32_t>(std::lround(logical.height() * ratio)));
}

namespace {

TRect DeviceRect(const QScreen& screen) { return DeviceRectOf(screen); }

// Matches a monitor's exact corner only: a rectangle starting elsewhere inside a monitor gets the
// primary screen, which is null when there are no screens.
QScreen* ScreenWithDeviceOrigin(TPoint origin) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().topLeft() == QPoint(origin.x, origin.y)) return screen;
    return QGuiApplication::primaryScreen();
}

// A black, frameless window over one monitor, its input handed on.
class CoverWindow : public QWidget {
public:
    CoverWindow(MonitorCovers& owner, QScreen& screen) : owner_(owner) {
        setWindowTitle("Veltrane");
        setWindowFlags(Qt::FramelessWindowHint);
        // paintEvent fills the whole rectangle, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        // Without tracking, Qt reports moves only while a button is held down.
        setMouseTracking(true);
        setCursor(Qt::BlankCursor);
        PlaceInDevicePixels(*this, DeviceRect(screen));
        showFullScreen();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
    void keyPressEvent(QKeyEvent*) override {
        if (owner_.OnKey) owner_.OnKey();
    }
    void mousePressEvent(QMouseEvent*) override {
        if (owner_.OnButton) owner_.OnButton();
    }
    // Qt delivers the second press of a quick pair here, not as a plain press.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (owner_.OnButton) owner_.OnButton();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (owner_.OnMove) owner_.OnMove(PointerDevicePosition(event->globalPosition()), ServerTime(*event));
    }

private:
    MonitorCovers& owner_;
};

}  // namespace

TRect PrimaryMonitorRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? DeviceRect(*screen) : TRect{};
}

TPoint DevicePoint(const QPointF& logical) {
    const QScreen* screen = QGuiApplication::screenAt(logical.toPoint());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
    // With a corner at x 1920 and ratio 2, logical 2020.5 gives 1920 + 100.5 * 2 = 2121.
    const QPointF device = origin + (logical - origin) * Ratio(screen);
    return TPoint{static_cast<int32_t>(std::lround(device.x())), static_cast<int32_t>(std::lround(device.y()))};
}

TPoint PointerDevicePosition(const QPointF& logical) {
    if (const std::optional<TPoint> now = CurrentWindowSystem().PointerNow()) return *now;
    return DevicePoint(logical);
}

uint32_t ServerTime(const QInputEvent& event) {
    // Qt passes the server's 32-bit time through as it is.
    return static_cast<uint32_t>(event.timestamp());
}

void PlaceInDevicePixels(QWidget& window, const TRect& rect) {
    QRect logical;
    if (window.isWindow()) {
        QScreen* screen = ScreenWithDeviceOrigin(TPoint{rect.left, rect.top});
        if (screen) window.setScreen(screen);
        const double ratio = Ratio(screen);
        const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
        // Only the distance from the corner is divided: on a monitor at x 1920 with ratio 1.5, a
        // rectangle at 1920 that is 1000 wide gets x 1920 and width 667.
        logical = QRect(origin.x() + static_cast<int>(std::floor((rect.left - origin.x()) / ratio)),
                        origin.y() + static_cast<int>(std::floor((rect.top - origin.y()) / ratio)),
                        LogicalExtentCovering(rect.Width(), ratio), LogicalExtentCovering(rect.Height(), ratio));
    } else {
        // A child's position is relative to its parent, so no monitor corner enters here.
        const double ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
        logical = QRect(static_cast<int>(std::floor(rect.left / ratio)), static_cast<int>(std::floor(rect.top / ratio)),
                        LogicalExtentCovering(rect.Width(), ratio), LogicalExtentCovering(rect.Height(), ratio));
    }
    // The rounded-up logical size cannot give the exact one back: 667 * 1.5 rounds to 1001, not
    // 1000. Both properties are set before setGeometry, so a resize handler it triggers already
    // finds them.
    window.setProperty(kPlacedDeviceSize, QSize(rect.Width(), rect.Height()));
    window.setProperty(kPlacedLogicalSize, logical.size());
    window.setGeometry(logical);
}

TSize ClientSizeInDevicePixels(const QWidget& window) {
    const QVariant placed = window.property(kPlacedDeviceSize);
    // A different logical size means the window was resized since it was placed, so the recorded
    // device size no longer applies.
    if (placed.isValid() && window.property(kPlacedLogicalSize).toSize() == window.size()) {
        const QSize size = placed.toSize();
        return TSize{size.width(), size.height()};
    }
    const double ratio = window.devicePixelRatioF();
    return TSize{static_cast<int32_t>(std::lround(window.width() * ratio)),
                 static_cast<int32_t>(std::lround(window.height() * ratio))};
}

void KeepFullScreenInFront(QWidget& window) {
    if (!CurrentWindowSystem().FullScreenMovesWithWorkspaces()) return;
    if (CurrentWindowSystem().OutputsCovered()) return;  // the covers are in front, the window unseen
    if (!window.isVisible() || !window.isFullScreen() || window.isActiveWindow()) return;
    window.hide();
    window.showFullScreen();
}

MonitorCovers::MonitorCovers() {
    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this] { ScheduleRebuild(); });
    connect(app, &QGuiApplication::screenRemoved, this, [this] { ScheduleRebuild(); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { ScheduleRebuild(); });
    // Above everything where the compositor allows it: then every monitor,
    // the primary one included, is covered there, and Qt's windows are not.
    // Covers tell no server time; only X's servers tell when their screens changed.
    layerCovered_ = CurrentWindowSystem().CoverOutputs(
        this, CoverInput{[this] { if (OnKey) OnKey(); }, [this] { if (OnButton) OnButton(); },
                         [this](TPoint p) { if (OnMove) OnMove(p, 0); }});
    // Has to follow CoverOutputs, because layerCovered_ decides whether Rebuild makes windows.
    Rebuild();
}

MonitorCovers::~MonitorCovers() {
    for (const auto& c : screenConnections_) disconnect(c);
    // Hide clears the flag, so the outputs are not uncovered a second time here.
    if (layerCovered_) CurrentWindowSystem().UncoverOutputs();
}

void MonitorCovers::Hide() {
    hidden_ = true;
    // The application's own screen signals stay connected; hidden_ makes ScheduleRebuild ignore
    // them.
    for (const auto& c : screenConnections_) disconnect(c);
    screenConnections_.clear();
    // The covers are hidden but not deleted, since deleting one inside its own event handler would
    // pull the object from under that handler.
    for (const auto& cover : covers_) cover->hide();
    if (layerCovered_) CurrentWindowSystem().UncoverOutputs();
    layerCovered_ = false;
}

void MonitorCovers::ScheduleRebuild() {
    // Several changes arrive together (a monitor goes, the primary moves to
    // another): the covers follow once they have all been told.
    if (rebuildScheduled_ || hidden_) return;
    rebuildScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildScheduled_ = false;
        // Hide may have run between the scheduling and this call.
        if (hidden_) return;
        Rebuild();
        if (OnMonitorsChanged) OnMonitorsChanged();
    });
}

void MonitorCovers::Rebuild() {
    // Screens that stay would otherwise gain one more connection with each rebuild.
    for (const auto& c : screenConnections_) disconnect(c);
    screenConnections_.clear();
    covers_.clear();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        // The primary screen is watched too, although it gets no cover window, so that its changes
        // are also reported.
        screenConnections_.push_back(connect(screen, &QScreen::geometryChanged, this, [this] { ScheduleRebuild(); }));
        if (screen != primary && !layerCovered_) covers_.push_back(std::make_unique<CoverWindow>(*this, *screen));
    }
}

}  // namespace orrin
