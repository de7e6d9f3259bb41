#include "platform/wayland/wayland_covers.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/forms/monitors.h"
#include "platform/wayland/layer_covers.h"
#include "platform/wayland/qt_wayland.h"

namespace orrin {
namespace {

// Long enough for the seat's news that travels with a keyboard's leave (the
// device unplugged), short enough that nobody sees the wait.
constexpr int kSeatNewsMs = 150;

struct Watcher {
    QPointer<QObject> context;
    std::function<void()> handler;
};

struct Covered {
    std::unique_ptr<LayerCovers> covers;
    QPointer<QObject> context;
    CoverInput input;
    std::vector<Watcher> watchers;
    std::vector<QMetaObject::Connection> connections;
};

Covered& State() {
    // Never destroyed: Qt's connection, which the covers live on, outlives
    // every object of the program.
    static auto* state = new Covered;
    return *state;
}

std::string PrimaryName() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->name().toStdString() : std::string();
}

// A handler for the next turn of the event loop: the covers' events are
// taken in wherever the loop or a frame happens to be.
void Post(std::function<void()> handler) {
    Covered& s = State();
    if (!s.context || !handler) return;
    QTimer::singleShot(0, s.context.data(), std::move(handler));
}

TPoint DesktopPosition(const std::string& output, double x, double y) {
    const QScreen* on = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().toStdString() == output) on = screen;
    const QPointF origin = on != nullptr ? QPointF(on->geometry().topLeft()) : QPointF();
    return PointerDevicePosition(origin + QPointF(x, y));
}

void KeyboardLeft() {
    const uint32_t since = timeGetTime();
    for (const Watcher& w : State().watchers) {
        if (!w.context) continue;
        QTimer::singleShot(kSeatNewsMs, w.context.data(), [handler = w.handler, since] {
            const LayerCovers* covers = State().covers.get();
            if (covers == nullptr || covers->HasKeyboard()) return;  // it came back, or moved between our covers
            if (covers->KeyboardLostSince(since - kSeatNewsMs) || covers->CoverGoneSince(since - kSeatNewsMs)) return;
            handler();
        });
    }
}

}  // namespace

bool CoverOutputs(QObject* context, CoverInput input) {
    Covered& s = State();
    if (!s.covers) {
        s.covers = LayerCovers::Create(QtWaylandDisplay());
        if (!s.covers) return false;
    }
    s.context = context;
    s.input = std::move(input);
    LayerCovers& covers = *s.covers;
    covers.OnKey = [] { Post(State().input.key); };
    covers.OnButton = [] { Post(State().input.button); };
    covers.OnMotion = [](const std::string& output, double x, double y) {
        const TPoint p = DesktopPosition(output, x, y);
        if (auto move = State().input.move) Post([move, p] { move(p); });
    };
    covers.OnKeyboardLeft = &KeyboardLeft;
    covers.OnOutputsChanged = [] {
        if (State().covers) State().covers->SetPictureOutput(PrimaryName());
    };
    covers.SetPictureOutput(PrimaryName());
    const auto follow = [] {
        if (State().covers) State().covers->SetPictureOutput(PrimaryName());
    };
    s.connections.push_back(QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, context, follow));
    s.connections.push_back(QObject::connect(qApp, &QGuiApplication::screenAdded, context, follow));
    // Qt's thread reads the connection and wakes the loop; our events wait
    // on our queue until then.
    s.connections.push_back(QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                             context, [] {
                                                 if (State().covers) State().covers->Pump();
                                             }));
    covers.Pump();
    return true;
}

void UncoverOutputs() {
    Covered& s = State();
    for (const auto& c : s.connections) QObject::disconnect(c);
    s.connections.clear();
    s.covers.reset();
    s.input = {};
}

bool OutputsCovered() { return State().covers != nullptr; }

CoverTarget PictureCover(int32_t width, int32_t height) {
    LayerCovers* covers = State().covers.get();
    if (covers == nullptr) return {};
    covers->Pump();
    covers->FitPicture(width, height);
    return CoverTarget{covers->PictureSurface(), covers->PictureSerial()};
}

void WhenCoversLoseKeyboard(QObject* context, std::function<void()> handler) {
    State().watchers.push_back(Watcher{context, std::move(handler)});
}

}  // namespace orrin
