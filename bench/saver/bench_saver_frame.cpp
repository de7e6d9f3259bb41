// One frame of the saver at 1920x1080 and 3840x2160, side by side with a
// plain copy of one frame's memory: composing (the picture, a full grid of
// transition tiles and 3 x 96 leaves, drawn from the real strips and picture
// on a device bound to a memory window), presenting (the flip, and the Qt
// presenter's conversion for the screen), and memcpy.
//
// BM_QuietFrame and BM_SwitchFrame run frames one after another as the saver
// does with its default settings (26, 32 and 64 leaves falling): between
// switches, and during one (the tile cell changing every frame). Each frame
// is its blits and one flip into the window's presenter; the counters split
// its time into compose (the blits and the flip's own work) and present (the
// presenter's). Under X (DISPLAY set, QT_QPA_PLATFORM unset) the presenter
// shows the frames in a real window; else Qt runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <QGuiApplication>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "artwork/picture_set.h"
#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "platform/display/display_faults.h"
#include "platform/display/display_window.h"
#include "platform/display/qt_presenter.h"
#include "platform/wayland/wayland_window_system.h"
#include "platform/windowing/window_system.h"
#include "platform/x11/x11_window_system.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bmp_reader.h"
#include "platform/imaging/jpeg_image.h"
#include "saver/leaves.h"
#include "saver/surface_image.h"
#include "saver/random.h"

namespace orrin {
namespace {

constexpr int32_t kTile = 32;
constexpr int32_t kTransitionCell = 5;  // a middle cell: about half of each tile drawn
constexpr int32_t kSpeed2 = 50;

using Clock = std::chrono::steady_clock;

// Times what the presenter it wraps spends on each frame.
class TimedPresenter final : public Presenter {
public:
    void Present(const Frame& frame, std::span<const TRect> changed) override {
        const auto start = Clock::now();
        if (inner) inner->Present(frame, changed);
        spent += Clock::now() - start;
        for (const TRect& r : changed) changedPixels += int64_t{r.Width()} * r.Height();
    }
    Presenter* inner = nullptr;  // none: the frame goes nowhere
    Clock::duration spent{};
    int64_t changedPixels = 0;
};

// A window of a fixed size whose presenter the benchmark chooses.
class BenchWindow final : public DisplayWindow {
public:
    explicit BenchWindow(TSize size) : size_(size) {}
    TSize ClientSize() const override { return size_; }
    bool IsMapped() const override { return true; }
    Presenter& GetPresenter() override { return presenter; }
    TimedPresenter presenter;

private:
    TSize size_;
};

// The display as the saver prepares it, at one screen size.
struct Scene {
    Scene(int32_t w, int32_t h) : width(w), height(h), window(TSize{w, h}) {
        DirectDrawCreate(nullptr, device.ReleaseAndGetAddressOf(), nullptr);
        device->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
        device->SetDisplayMode(static_cast<DWORD>(w), static_cast<DWORD>(h), 16);
        DDSURFACEDESC primaryDesc{};
        primaryDesc.dwSize = kOriginalSurfaceDescSize;
        primaryDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        primaryDesc.dwBackBufferCount = 1;
        device->CreateSurface(&primaryDesc, primary.ReleaseAndGetAddressOf(), nullptr);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        primary->GetAttachedSurface(&caps, back.ReleaseAndGetAddressOf());

        tiles = Strip("Imagem");
        const char* leafNames[] = {"kaede0", "kaede1", "kaede2"};
        for (int k = 0; k < kLeafKinds; ++k) leafStrips[k] = Strip(leafNames[k]);

        // Image1 stretched to the screen, as the set-up puts it on its surface.
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(SaverComponentBytes("Image1"));
        TBitmap decoded;
        decoded.Assign(jpeg.Decoded());
        TBitmap scaled;
        scaled.SetPixelFormat(TPixelFormat::pfDevice);
        scaled.SetSize(w, h);
        scaled.Canvas().StretchDraw(TRect{0, 0, w, h}, decoded);
        DDSURFACEDESC d = OffscreenDescription(w, h);
        device->CreateSurface(&d, picture.ReleaseAndGetAddressOf(), nullptr);
        HDC dc = nullptr;
        picture->GetDC(&dc);
        {
            TCanvas canvas(dc);
            canvas.Draw(0, 0, scaled);
        }
        picture->ReleaseDC(dc);

        // Every leaf of every layer falling, spread over the screen.
        RandSeed(12345);
        for (int k = 0; k < kLeafKinds; ++k) {
            for (int j = 0; j < kLeafPoolSize; ++j) {
                Leaf& leaf = leaves[k][j];
                SpawnLeaf(leaf, static_cast<LeafKind>(k), w, kSpeed2);
                leaf.delay = 0;
                leaf.y = RandomBelow(h);
                pool[k][j] = &leaf;
            }
        }
        columns = w / kTile + (w % kTile != 0);
        rows = h / kTile + (h % kTile != 0);
        frameA.resize(static_cast<size_t>(w) * h);
        frameB.resize(frameA.size());
        widget.resize(w, h);
        if (QGuiApplication::platformName() != "offscreen") {
            widget.setWindowFlags(Qt::FramelessWindowHint);
            widget.setGeometry(0, 0, w, h);
            widget.show();
            QCoreApplication::processEvents();
        }
        presenter = std::make_unique<QtPresenter>(&widget);
        screenPresenter = CurrentWindowSystem().MakePresenter(&widget, FramePath::Direct);
        if (!screenPresenter) screenPresenter = std::make_unique<QtPresenter>(&widget);
        window.presenter.inner = screenPresenter.get();
    }

    ComPtr<IDirectDrawSurface> Strip(const char* name) {
        TBitmap bitmap;
        bitmap.Assign(ReadBmp(SaverComponentBytes(name)));
        DDSURFACEDESC d = OffscreenDescription(bitmap.Width(), bitmap.Height());
        ComPtr<IDirectDrawSurface> s;
        device->CreateSurface(&d, s.ReleaseAndGetAddressOf(), nullptr);
        HDC dc = nullptr;
        s->GetDC(&dc);
        {
            TCanvas canvas(dc);
            canvas.Draw(0, 0, bitmap);
        }
        s->ReleaseDC(dc);
        DDSURFACEDESC locked{};
        locked.dwSize = kOriginalSurfaceDescSize;
        s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
        const DWORD key = *static_cast<const uint16_t*>(locked.lpSurface);
        s->Unlock(nullptr);
        DDCOLORKEY colorKey{key, key};
        s->SetColorKey(DDCKEY_SRCBLT, &colorKey);
        return s;
    }

    void Compose(int32_t tileCell = kTransitionCell) {
        const RECT screen{0, 0, width, height};
        back->BltFast(0, 0, picture.Get(), &screen, DDBLTFAST_WAIT);
        Tiles(tileCell);
        Leaves();
    }

    void Tiles(int32_t tileCell = kTransitionCell) {
        const RECT cell{kTile * tileCell, 0, kTile * tileCell + kTile, kTile};
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t r = 0; r < rows; ++r)
                back->BltFast(static_cast<DWORD>(kTile * c), static_cast<DWORD>(kTile * r), tiles.Get(), &cell,
                              DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }

    void Leaves() {
        for (const LeafKind kind : {Small, Medium, Large})
            AdvanceLeafLayer(kind, pool[kind].data(), kLeafPoolSize, width, height, kSpeed2, back.Get(),
                             leafStrips[kind].Get());
        // A respawned leaf waits before it falls again; here every leaf keeps falling.
        for (auto& layer : leaves)
            for (Leaf& leaf : layer) leaf.delay = 0;
    }

    // Leaves as a new user's settings have them, falling, spread over the screen.
    void DefaultLeaves() {
        RandSeed(777);
        defaultCounts = {26, 32, 64};
        for (int k = 0; k < kLeafKinds; ++k) {
            for (int j = 0; j < kLeafPoolSize; ++j) {
                Leaf& leaf = leaves[k][j];
                SpawnLeaf(leaf, static_cast<LeafKind>(k), width, kSpeed2);
                leaf.delay = 0;
                leaf.y = RandomBelow(height);
            }
        }
    }

    // One frame as the frame loop draws it; cell < 0: no transition.
    void Frame(int32_t cell) {
        const RECT screen{0, 0, width, height};
        back->BltFast(0, 0, picture.Get(), &screen, DDBLTFAST_WAIT);
        if (cell >= 0) {
            const RECT cellRect{kTile * cell, 0, kTile * cell + kTile, kTile};
            for (int32_t c = 0; c < columns; ++c)
                for (int32_t r = 0; r < rows; ++r)
                    back->BltFast(static_cast<DWORD>(kTile * c), static_cast<DWORD>(kTile * r), tiles.Get(), &cellRect,
                                  DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        }
        for (const LeafKind kind : {Small, Medium, Large})
            AdvanceLeafLayer(kind, pool[kind].data(), defaultCounts[kind], width, height, kSpeed2, back.Get(),
                             leafStrips[kind].Get());
        primary->Flip(nullptr, 0);
    }

    int32_t width, height, columns = 0, rows = 0;
    std::array<int32_t, kLeafKinds> defaultCounts{};
    BenchWindow window;
    ComPtr<IDirectDraw> device;
    ComPtr<IDirectDrawSurface> primary, back, tiles, picture;
    std::array<ComPtr<IDirectDrawSurface>, kLeafKinds> leafStrips;
    std::array<std::array<Leaf, kLeafPoolSize>, kLeafKinds> leaves{};
    std::array<std::array<Leaf*, kLeafPoolSize>, kLeafKinds> pool{};
    std::vector<uint16_t> frameA, frameB;
    QWidget widget;
    std::unique_ptr<QtPresenter> presenter;
    std::unique_ptr<Presenter> screenPresenter;  // the saver window's: MIT-SHM under X, else Qt
};

std::map<std::pair<int, int>, std::unique_ptr<Scene>>& Scenes() {
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    return scenes;
}

Scene& SceneFor(const benchmark::State& state) {
    auto& slot = Scenes()[{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}];
    if (!slot) slot = std::make_unique<Scene>(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    return *slot;
}

void SetFrameBytes(benchmark::State& state, const Scene& s) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.width) * s.height * 2);
}

// Background, full transition grid (its cell moving as in a switch) and 288
// leaves onto the back buffer, and the flip that finishes them (into no
// presenter).
void BM_ComposeFrame(benchmark::State& state) {
    Scene& s = SceneFor(state);
    const int64_t blitsBefore = DisplayFaults::Calls(DisplayOp::BltFast);
    s.window.presenter.inner = nullptr;  // composing only: the flip finishes the frame and shows it nowhere
    int32_t step = 0;
    for (auto _ : state) {
        s.Compose(step <= 10 ? step : 21 - step);  // the cell of each frame of a switch in turn
        step = (step + 1) % 20;
        s.primary->Flip(nullptr, 0);
        benchmark::ClobberMemory();
    }
    s.window.presenter.inner = s.screenPresenter.get();
    const double blits = static_cast<double>(DisplayFaults::Calls(DisplayOp::BltFast) - blitsBefore);
    const double perFrame = blits / static_cast<double>(state.iterations());
    state.counters["tiles"] = s.columns * s.rows;
    state.counters["leaf_blits"] = perFrame - 1 - s.columns * s.rows;
    SetFrameBytes(state, s);
}

// Frames one after another, `cellOf(i)` giving frame i's tile cell (< 0: none).
template <class CellOf>
void RunFrames(benchmark::State& state, CellOf cellOf) {
    Scene& s = SceneFor(state);
    s.DefaultLeaves();
    for (int i = 0; i < 4; ++i) s.Frame(cellOf(i));  // the chain and the presenter settle
    s.window.presenter.spent = {};
    s.window.presenter.changedPixels = 0;
    int64_t frame = 0;
    const auto start = Clock::now();
    Clock::duration painting{};
    for (auto _ : state) {
        s.Frame(cellOf(frame++));
        const auto paint = Clock::now();
        QCoreApplication::processEvents();  // the repaint that shows it, where the presenter asks for one
        painting += Clock::now() - paint;
    }
    const double total = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const double present = std::chrono::duration<double, std::micro>(s.window.presenter.spent + painting).count();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["compose_us"] = (total - present) / frames;
    state.counters["present_us"] = present / frames;
    state.counters["total_us"] = total / frames;
    state.counters["changed_px"] = static_cast<double>(s.window.presenter.changedPixels) / frames;
}

// Between switches: the picture and the default leaves.
void BM_QuietFrame(benchmark::State& state) {
    RunFrames(state, [](int64_t) { return -1; });
}

// During a switch: the tiles' cell moves every frame through the whole transition.
void BM_SwitchFrame(benchmark::State& state) {
    RunFrames(state, [](int64_t i) {
        const auto step = static_cast<int32_t>(i % 20);
        return step <= 10 ? step : 21 - step;
    });
}

// The parts of a composed frame on their own: the keyed tile grid, and the three leaf layers.
void BM_TileGrid(benchmark::State& state) {
    Scene& s = SceneFor(state);
    for (auto _ : state) {
        s.Tiles();
        benchmark::ClobberMemory();
    }
    state.counters["tiles"] = s.columns * s.rows;
}

void BM_LeafLayers(benchmark::State& state) {
    Scene& s = SceneFor(state);
    for (auto _ : state) {
        s.Leaves();
        benchmark::ClobberMemory();
    }
}

// Background only: one full-screen copy between surfaces.
void BM_BackgroundBlit(benchmark::State& state) {
    Scene& s = SceneFor(state);
    const RECT screen{0, 0, s.width, s.height};
    for (auto _ : state) {
        s.back->BltFast(0, 0, s.picture.Get(), &screen, DDBLTFAST_WAIT);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, s);
}

// The flip into the window's presenter of a frame with nothing drawn.
void BM_PresentFlip(benchmark::State& state) {
    Scene& s = SceneFor(state);
    for (auto _ : state) benchmark::DoNotOptimize(s.primary->Flip(nullptr, 0));
    SetFrameBytes(state, s);
}

// What the screen costs on top: the Qt presenter's conversion of a frame to 32 bits.
void BM_PresentQt(benchmark::State& state) {
    Scene& s = SceneFor(state);
    for (auto _ : state) {
        s.presenter->PresentWhole(Frame{s.frameA.data(), s.width, s.height, s.width * 2});
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, s);
}

// The yardstick: one frame's 16-bit memory copied with memcpy.
void BM_MemcpyFrame(benchmark::State& state) {
    Scene& s = SceneFor(state);
    for (auto _ : state) {
        std::memcpy(s.frameB.data(), s.frameA.data(), s.frameA.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, s);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MemcpyFrame)->Apply(Sizes);
BENCHMARK(BM_BackgroundBlit)->Apply(Sizes);
BENCHMARK(BM_TileGrid)->Apply(Sizes);
BENCHMARK(BM_LeafLayers)->Apply(Sizes);
BENCHMARK(BM_ComposeFrame)->Apply(Sizes);
BENCHMARK(BM_PresentFlip)->Apply(Sizes);
BENCHMARK(BM_PresentQt)->Apply(Sizes);
BENCHMARK(BM_QuietFrame)->Apply(Sizes);
BENCHMARK(BM_SwitchFrame)->Apply(Sizes);

}  // namespace
}  // namespace orrin

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The screen's presenter is the one the saver would get here.
    if (QGuiApplication::platformName() == "xcb") orrin::UseWindowSystem(std::make_unique<orrin::X11WindowSystem>());
    if (QGuiApplication::platformName().startsWith("wayland"))
        orrin::UseWindowSystem(std::make_unique<orrin::WaylandWindowSystem>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orrin::Scenes().clear();
    return 0;
}
