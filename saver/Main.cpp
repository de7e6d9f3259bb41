#include "saver/Main.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <ctime>

#include "platform/core/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/cursor.h"
#include "platform/forms/monitors.h"
#include "platform/forms/switch_away.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/jpeg_image.h"
#include "platform/windowing/window_system.h"
#include "saver/messages.h"
#include "saver/random.h"
#include "settings/saver_options.h"
#include "settings/settings_store.h"

namespace orrin {
namespace {

constexpr int32_t kDesignWidth = 699;
constexpr int32_t kDesignHeight = 425;

// A move ends the saver only beyond this many pixels on one axis from where
// the pointer stood at the start.
constexpr int64_t kMoveThreshold = 10;

// Speed x 1000 + 5000 in the platform's wrapping 32-bit arithmetic.
int32_t SwitchInterval(int32_t speed) {
    return static_cast<int32_t>(static_cast<uint32_t>(speed) * 1000u + 5000u);
}

}  // namespace

TForm1::TForm1(const SaverStart& start)
    : previewMode(start.previewMode),
      previewParent(start.previewParent),
      previewRect(start.previewRect),
      hostWindow(start.hostWindow),
      overrides_(start.overrides),
      frameRate_(start.showFrameRate && !start.previewMode ? std::make_unique<FrameRateLine>() : nullptr) {
    setWindowTitle("Veltrane");
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(kDesignWidth, kDesignHeight);
    Timer2.SetEnabled(false);
    Timer2.SetInterval(100);
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.SetEnabled(false);
    Timer3.OnTimer = [this] { Timer3Timer(); };
    // The preview paints its one picture through Qt; the saver's frames go to the window itself.
    display_ = std::make_unique<QtDisplayWindow>(this, previewMode ? FramePath::QtPainting : FramePath::Direct);
    WhenSwitchedAway(this, [this] { Application().Guarded([this] { ApplicationEvents1Deactivate(); }); });
    const XWindowId parent = previewMode ? previewParent : hostWindow;
    if (previewMode || parent != 0) {
        // Created as a child of the host's window: a handle that names no window fails the creation.
        WindowSystem& windows = CurrentWindowSystem();
        if (!windows.EmbedInto(*this, parent)) throw EWindowError(QT_TRANSLATE_NOOP("orrin", "ウィンドウを作成できません"));
        // A host that removes its window must never leave this process behind.
        hostWatcher_ = windows.WatchHostWindow(parent);
        if (hostWatcher_) {
            hostWatcher_->OnGone = [this] { Application().Guarded([this] { ExitSaver(); }); };
            hostWatcher_->OnResized = [this](TSize) { Application().Guarded([this] { DisplayTargetChanged(); }); };
        }
    }
}

bool TForm1::InHostWindow() const { return !previewMode && hostWindow != 0; }

TRect TForm1::DisplayTargetRect() const {
    if (InHostWindow()) {
        if (hostWatcher_) return Bounds(0, 0, hostWatcher_->Size().width, hostWatcher_->Size().height);
        TRect host{};
        if (CurrentWindowSystem().HostWindowRect(hostWindow, host)) return Bounds(0, 0, host.Width(), host.Height());
        return Bounds(0, 0, ClientWidth(), ClientHeight());
    }
    return PrimaryMonitorRect();
}

bool TForm1::HasDisplayTarget() const { return !DisplayTargetRect().IsEmpty(); }

// The window follows, in front; a display of another size is taken again at
// the new size, pictures scaled anew; the slideshow goes on where it was. With
// every monitor off the display is given back until one comes on.
void TForm1::DisplayTargetChanged() {
    if (previewMode || Closed()) return;
    PlaceInDevicePixels(*this, DisplayTargetRect());
    KeepFullScreenInFront(*this);
    if (directDraw && displayWidth == ClientWidth() && displayHeight == ClientHeight()) return;
    ReleaseDisplay();
    if (!HasDisplayTarget()) return;
    if (InitDisplay()) SetUpFailed();
}

void TForm1::SetUpFailed() {
    ShowMessage(kInitFailed);
    Close();
}

TForm1::~TForm1() = default;

int32_t TForm1::ClientWidth() const { return ClientSizeInDevicePixels(*this).width; }
int32_t TForm1::ClientHeight() const { return ClientSizeInDevicePixels(*this).height; }

void TForm1::FormCreate() {
    Settings = LoadSettings();
    if (!previewMode) ApplyOverrides(Settings, overrides_);  // for this run only, never stored
    leafCount = DeriveLeafCounts(Settings);
    if (previewMode) {
        // The host's rectangle is in device pixels, whatever the ratio.
        PlaceInDevicePixels(*this, Bounds(0, 0, previewRect.right - previewRect.left, previewRect.bottom - previewRect.top));
        Timer2.SetEnabled(true);
        return;
    }
    PlaceInDevicePixels(*this, DisplayTargetRect());
    if (!InHostWindow()) setCursor(Qt::BlankCursor);
    RandSeed(static_cast<uint32_t>(std::time(nullptr)));
    // Every monitor off: the display is taken when one comes on, as after a resize.
    if (HasDisplayTarget() && InitDisplay()) {
        SetUpFailed();
        return;
    }
    if (!InHostWindow()) {  // the host's pointer is the host's business
        ShowCursor(false);
        cursorHidden_ = true;
    }
    setAttribute(Qt::WA_InputMethodEnabled, false);
    cursorOrigin = GetCursorPos();
    pointerStart_.Start(CursorStartOnThisDisplay());
    transitionRequested = false;
    Timer3.SetInterval(SwitchInterval(Settings.Speed));
    Timer3.SetEnabled(true);
    Application().OnIdle = [this](bool& done) { ApplicationIdle(done); };
}

void TForm1::ShowForm() {
    FormShow();
    if (previewMode || InHostWindow()) {
        show();
        return;
    }
    showFullScreen();
    raise();
    activateWindow();
    CoverOtherMonitors();
}

// Every other monitor goes black, and input there ends the saver as it does here.
void TForm1::CoverOtherMonitors() {
    monitorCovers_ = std::make_unique<MonitorCovers>();
    monitorCovers_->OnKey = [this] { Application().Guarded([this] { FormKeyDown(); }); };
    monitorCovers_->OnButton = [this] { Application().Guarded([this] { FormMouseDown(); }); };
    monitorCovers_->OnMove = [this](TPoint p, uint32_t time) { PointerAt(p, PointerNews::Motion, time); };
    monitorCovers_->OnMonitorsChanged = [this] { Application().Guarded([this] { DisplayTargetChanged(); }); };
}

// The application has no window of its own here that could show a taskbar
// button, so there is nothing to hide.
void TForm1::FormShow() {}

intptr_t TForm1::SysCommand(uint32_t command) {
    if (command == SC_SCREENSAVE || command == SC_CLOSE) return 1;
    return InheritedSysCommand(command);
}

void TForm1::ExitSaver() {
    ReleaseDisplay();
    Close();
}

void TForm1::FormKeyDown() {
    if (!previewMode && !InHostWindow()) ExitSaver();
}

void TForm1::FormMouseDown() {
    if (!previewMode && !InHostWindow()) ExitSaver();
}

void TForm1::FormMouseMove(int32_t x, int32_t y) {
    if (previewMode || InHostWindow()) return;
    // Each axis on its own, strictly beyond the threshold.
    const int64_t dx = int64_t{x} - cursorOrigin.x;
    const int64_t dy = int64_t{y} - cursorOrigin.y;
    if (dx < -kMoveThreshold || dx > kMoveThreshold) ExitSaver();
    if (dy < -kMoveThreshold || dy > kMoveThreshold) ExitSaver();
}

void TForm1::ApplicationEvents1Deactivate() {
    if (!InHostWindow()) ExitSaver();
}

void TForm1::Timer3Timer() {
    PicturesMadeInBackground(true);  // the switch must find the next picture on its surface
    transitionRequested = true;
}

void TForm1::Timer2Timer() {
    Timer2.SetEnabled(false);
    const TRect rect{0, 0, ClientWidth(), ClientHeight()};
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(Image[0].Picture());
    TBitmap bitmap;
    bitmap.Assign(jpeg.Decoded());
    // The window's canvas: a 24-bit picture of the client area that the next paint puts on screen once.
    TBitmap canvasImage;
    canvasImage.SetPixelFormat(TPixelFormat::pf24bit);
    canvasImage.SetSize(rect.Width(), rect.Height());
    canvasImage.Canvas().SetCopyMode(cmSrcCopy);
    canvasImage.Canvas().StretchDraw(rect, bitmap);
    QImage shown(rect.Width(), rect.Height(), QImage::Format_RGB888);
    for (int32_t y = 0; y < rect.Height(); ++y)
        std::memcpy(shown.scanLine(y), canvasImage.ScanLine(y), static_cast<size_t>(rect.Width()) * 3);
    shown.setDevicePixelRatio(devicePixelRatioF());
    previewPicture_ = std::move(shown);
    repaint();
}

void TForm1::FormClose(TCloseAction& action) {
    ReleaseDisplay();
    if (monitorCovers_) monitorCovers_->Hide();
    action = TCloseAction::caFree;
}

void TForm1::FormDestroy() {
    Application().OnIdle = nullptr;  // the frame loop is this window's and goes with it
    ReleaseDisplay();
    monitorCovers_.reset();
    tileStrip.reset();
    for (auto& strip : leafStrip) strip.reset();
    // Up again only as far as this window took it down: a preview, a
    // daemon's window or a failed set-up never hid it.
    if (cursorHidden_) {
        ShowCursor(true);
        cursorHidden_ = false;
    }
}

void TForm1::keyPressEvent(QKeyEvent*) { Application().Guarded([this] { FormKeyDown(); }); }

void TForm1::mousePressEvent(QMouseEvent*) { Application().Guarded([this] { FormMouseDown(); }); }

void TForm1::mouseDoubleClickEvent(QMouseEvent*) { Application().Guarded([this] { FormMouseDown(); }); }

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    // Measured on the desktop in device pixels, like cursorOrigin: the window
    // need not start at the desktop's origin, and the covers of the other
    // monitors report the same way.
    PointerAt(PointerDevicePosition(event->globalPosition()), PointerNews::Motion, ServerTime(*event));
}

// Where the server cannot tell the pointer's position, the pointer entering
// the window is the first word of it.
void TForm1::enterEvent(QEnterEvent* event) {
    PointerAt(PointerDevicePosition(event->globalPosition()), PointerNews::Enter, ServerTime(*event));
}

void TForm1::PointerAt(TPoint p, PointerNews news, uint32_t time) {
    if (previewMode || InHostWindow()) return;
    if (!pointerStart_.Measure(p, news, time, cursorOrigin, DesktopNow)) return;
    Application().Guarded([&] { FormMouseMove(p.x, p.y); });
}

void TForm1::paintEvent(QPaintEvent*) {
    // Frames of the display are painted by the presenter; this is the
    // window's own painting: black, and the preview picture once.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!previewPicture_.isNull()) {
        painter.drawImage(QPoint(0, 0), previewPicture_);
        previewPicture_ = QImage();
    }
}

}  // namespace orrin
