// Hot paths of a frame on the display device: the full-screen background
// copy, the keyed tile grid of a transition, the leaf blits, presenting, and
// a plain memcpy of one frame for comparison. Also the two ways a frame can
// reach a Qt widget (convert to 32 bits then draw, or draw 16-bit directly),
// and the stretch of a picture onto the screen that the set-up makes.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <random>
#include <vector>

#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "platform/display/memory_window.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_ops.h"

namespace orrin {
namespace {

DDSURFACEDESC Offscreen(DWORD w, DWORD h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = w;
    d.dwHeight = h;
    return d;
}

// A device on a memory window of the given size with its flip chain, plus
// helpers to make filled, keyed off-screen surfaces.
struct Display {
    explicit Display(int w, int h) : window(TSize{w, h}) {
        DirectDrawCreate(nullptr, dd.ReleaseAndGetAddressOf(), nullptr);
        dd->SetCooperativeLevel(&window, 0x51);
        dd->SetDisplayMode(w, h, 16);
        DDSURFACEDESC d{};
        d.dwSize = sizeof(d);
        d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        d.dwBackBufferCount = 1;
        dd->CreateSurface(&d, primary.ReleaseAndGetAddressOf(), nullptr);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        primary->GetAttachedSurface(&caps, back.ReleaseAndGetAddressOf());
    }
    ~Display() {
        back.Reset();
        primary.Reset();
        dd.Reset();
    }
    // Pixels: about half of them the key 0 when keyed, else random colours.
    ComPtr<IDirectDrawSurface> Surface(int w, int h, bool keyed) {
        DDSURFACEDESC d = Offscreen(w, h);
        ComPtr<IDirectDrawSurface> s;
        dd->CreateSurface(&d, s.ReleaseAndGetAddressOf(), nullptr);
        DDSURFACEDESC l{};
        l.dwSize = sizeof(l);
        s->Lock(nullptr, &l, DDLOCK_WAIT, nullptr);
        std::mt19937 random(1);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Rgb565*>(static_cast<std::byte*>(l.lpSurface) + y * l.lPitch);
            for (int x = 0; x < w; ++x) row[x] = (keyed && (x + y) % 5 < 2) ? 0 : static_cast<Rgb565>(random() | 1);
        }
        s->Unlock(nullptr);
        if (keyed) {
            DDCOLORKEY key{0, 0};
            s->SetColorKey(DDCKEY_SRCBLT, &key);
        }
        return s;
    }

    MemoryDisplayWindow window;
    ComPtr<IDirectDraw> dd;
    ComPtr<IDirectDrawSurface> primary;
    ComPtr<IDirectDrawSurface> back;
};

void SetPixels(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.SetBytesProcessed(state.iterations() * perIteration * 2);
}

void BM_FullScreenBltFast(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Display display(w, h);
    auto picture = display.Surface(w, h, false);
    RECT screen{0, 0, w, h};
    for (auto _ : state) {
        display.back->BltFast(0, 0, picture.Get(), &screen, DDBLTFAST_WAIT);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{w} * h);
}
BENCHMARK(BM_FullScreenBltFast)->Args({1920, 1080})->Args({3840, 2160});

void BM_FrameMemcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 2;
    std::vector<std::byte> a(bytes, std::byte{1}), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    SetPixels(state, state.range(0) * state.range(1));
}
BENCHMARK(BM_FrameMemcpy)->Args({1920, 1080})->Args({3840, 2160});

// One transition frame: a keyed 32 x 32 tile over every cell of the
// rounded-up grid (the last row reaches past the bottom and is clipped).
void BM_KeyedTileGrid(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Display display(w, h);
    auto tiles = display.Surface(384, 32, true);
    const int columns = (w + 31) / 32, rows = (h + 31) / 32;
    RECT cell{160, 0, 192, 32};
    for (auto _ : state) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                display.back->BltFast(32 * c, 32 * r, tiles.Get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        benchmark::ClobberMemory();
    }
    state.counters["blits"] = columns * rows;
    SetPixels(state, int64_t{columns} * rows * 1024);
}
BENCHMARK(BM_KeyedTileGrid)->Args({1920, 1080})->Args({3840, 2160});

// 96 leaves of each size (48, 32, 16 px), some reaching over the edges.
void BM_LeafBlits288(benchmark::State& state) {
    Display display(1920, 1080);
    ComPtr<IDirectDrawSurface> strips[3] = {display.Surface(1296, 48, true), display.Surface(864, 32, true),
                                            display.Surface(432, 16, true)};
    const int sizes[3] = {48, 32, 16};
    struct Blit {
        int kind, x, y, cell;
    };
    std::vector<Blit> blits;
    std::mt19937 random(3);
    for (int i = 0; i < 96; ++i)
        for (int k = 0; k < 3; ++k)
            blits.push_back({k, static_cast<int>(random() % 2000) - 40, static_cast<int>(random() % 1160) - 40,
                             static_cast<int>(random() % 26)});
    int64_t pixels = 0;
    for (const Blit& b : blits) pixels += int64_t{sizes[b.kind]} * sizes[b.kind];
    for (auto _ : state) {
        for (const Blit& b : blits) {
            const int s = sizes[b.kind];
            RECT cell{b.cell * s, 0, b.cell * s + s, s};
            display.back->BltFast(static_cast<DWORD>(b.x), static_cast<DWORD>(b.y), strips[b.kind].Get(), &cell,
                                  DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        }
        benchmark::ClobberMemory();
    }
    SetPixels(state, pixels);
}
BENCHMARK(BM_LeafBlits288);

void BM_FlipToMemoryPresenter(benchmark::State& state) {
    Display display(1920, 1080);
    for (auto _ : state) display.primary->Flip(nullptr, 0);
    SetPixels(state, 1920 * 1080);
}
BENCHMARK(BM_FlipToMemoryPresenter);

// What the Qt presenter does on Present.
void BM_ExpandFrameToRgb32(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<Rgb565> frame(static_cast<size_t>(w) * h, 0x1234);
    QImage image(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            ExpandRow565ToRgb32(frame.data() + static_cast<size_t>(y) * w, reinterpret_cast<uint32_t*>(image.scanLine(y)), w);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{w} * h);
}
BENCHMARK(BM_ExpandFrameToRgb32)->Args({1920, 1080})->Args({3840, 2160});

// Painting a ready 32-bit frame onto a 32-bit surface (the widget's backing
// store), against painting the 16-bit frame there directly. Process CPU
// time: Qt may convert large images on its worker threads.
void BM_PaintFrame(benchmark::State& state, QImage::Format format) {
    QImage frame(1920, 1080, format);
    frame.fill(Qt::darkGreen);
    QImage store(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&store);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), frame);
    }
    SetPixels(state, 1920 * 1080);
}
BENCHMARK_CAPTURE(BM_PaintFrame, rgb32_onto_rgb32, QImage::Format_RGB32)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(BM_PaintFrame, rgb16_onto_rgb32, QImage::Format_RGB16)->MeasureProcessCPUTime()->UseRealTime();

// A picture of the set's size (1024 x 768, 24-bit) stretched onto a
// screen-sized 16-bit bitmap whose pages are in place already.
void BM_StretchPicture(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    RgbImage image(1024, 768);
    std::mt19937 random(7);
    for (Rgb888& p : image.pixels)
        p = Rgb888{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    TBitmap picture;
    picture.Assign(image);
    TBitmap screen;
    screen.SetPixelFormat(TPixelFormat::pfDevice);
    screen.SetSize(w, h);
    screen.Canvas().StretchDraw(TRect{0, 0, w, h}, picture);
    for (auto _ : state) {
        screen.Canvas().StretchDraw(TRect{0, 0, w, h}, picture);
        benchmark::ClobberMemory();
    }
    SetPixels(state, int64_t{w} * h);
}
BENCHMARK(BM_StretchPicture)->Args({1920, 1080})->Args({3840, 2160})->UseRealTime();

}  // namespace
}  // namespace orrin


BENCHMARK_MAIN();
