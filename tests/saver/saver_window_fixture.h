#pragma once
// The saver window as the application object creates it, on the offscreen
// screen, with a private settings hive, message boxes recorded instead of
// shown, and the frames it flips kept in memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/display_faults.h"
#include "platform/display/memory_presenter.h"
#include "platform/forms/application.h"
#include "platform/windowing/memory_window_system.h"
#include "saver/Main.h"
#include "saver/messages.h"
#include "settings/saver_settings.h"
#include "tests/test_support.h"

namespace orrin::test {

// A surface's pixels, rows top to bottom; empty when it cannot be locked.
inline std::vector<Rgb565> ReadSurface(IDirectDrawSurface* surface) {
    DDSURFACEDESC desc{};
    desc.dwSize = kOriginalSurfaceDescSize;
    std::vector<Rgb565> pixels;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return pixels;
    const auto* base = static_cast<const std::byte*>(desc.lpSurface);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const auto* row = reinterpret_cast<const Rgb565*>(base + static_cast<ptrdiff_t>(y) * desc.lPitch);
        pixels.insert(pixels.end(), row, row + desc.dwWidth);
    }
    surface->Unlock(nullptr);
    return pixels;
}

// The saver window whose flips land in a MemoryPresenter: frames can be
// counted and compared pixel for pixel in the display's own 16-bit format.
class RecordedTForm1 : public TForm1 {
public:
    explicit RecordedTForm1(const SaverStart& start = {}) : TForm1(start) { Display().RedirectFrames(&frames); }
    ~RecordedTForm1() override { Display().RedirectFrames(nullptr); }
    MemoryPresenter frames;
};

class SaverWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseWindowSystem(Backend());
        Fresh();
        Application().SetMessageBoxHook(
            [this](MessageBoxKind, const std::string&, const std::string& text) { boxes.push_back(text); });
    }
    void TearDown() override {
        Application().OnIdle = nullptr;
        Application().DestroyForms();
        Application().SetMessageBoxHook(nullptr);
        UseWindowSystem(nullptr);  // after the windows that watch its host windows
    }

    // A new run: no window.
    void Fresh() {
        Application().OnIdle = nullptr;
        Application().DestroyForms();
        // The window system's reaction to the windows just gone (activation
        // moving away) must not reach the next window.
        Application().ProcessMessages();
        StartApplication();
        boxes.clear();
    }

    // The application object as start-up leaves it: not ending.
    static void StartApplication() {
        StartApplicationRun();
    }

    RecordedTForm1* Create(const SaverStart& start = {}) {
        RecordedTForm1* form = nullptr;
        Application().CreateForm(form, start);
        return form;
    }

    // The settings as a person would store them by hand in the hive file.
    void StoreSettings(const SaverSettings& s) {
        std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n";
        for (const auto& field : kSettingFields) {
            char line[64];
            std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", std::string(field.name).c_str(),
                          static_cast<unsigned>(s.*(field.field)));
            text += line;
        }
        WriteFile(home.HivePath(), text);
    }

    static SaverSettings LeavesOff() {
        SaverSettings s = DefaultSettings();
        s.Picture = s.Picture2 = s.Picture3 = 0;
        return s;
    }

    // The window system the windows are made on: by default the memory
    // backend, which knows kPreviewHost as a preview's host.
    virtual std::unique_ptr<WindowSystem> Backend() {
        auto backend = std::make_unique<MemoryWindowSystem>();
        backend->AddHostWindow(kPreviewHost, Bounds(40, 30, 152, 112));
        windows = backend.get();
        return backend;
    }

    // The window id the memory backend knows as a preview's host.
    static constexpr uint32_t kPreviewHost = 0x400001;
    static SaverStart PreviewStart() {
        SaverStart start;
        start.previewMode = true;
        start.previewParent = kPreviewHost;
        start.previewRect = Bounds(40, 30, 152, 112);
        return start;
    }

    MemoryWindowSystem* windows = nullptr;  // the memory backend, while it is the run's
    TempConfigHome home;
    DisplayFaultScope faults;
    std::vector<std::string> boxes;
};

// The display given back completely: nothing of it is left in the window.
inline void ExpectDisplayReleased(const TForm1& form) {
    EXPECT_FALSE(form.directDraw);
    EXPECT_FALSE(form.primarySurface);
    EXPECT_FALSE(form.backBuffer);
    EXPECT_FALSE(form.clipper);
    for (const auto& picture : form.pictureSurface) EXPECT_FALSE(picture);
    for (const auto& bitmap : form.pictureBitmap) EXPECT_FALSE(bitmap);
    if (form.tileStrip) {
        EXPECT_FALSE(form.tileStrip->surface);
    }
    for (const auto& strip : form.leafStrip) {
        if (strip) {
            EXPECT_FALSE(strip->surface);
        }
    }
    for (const auto& pool : form.leafPool)
        for (const auto& leaf : pool) EXPECT_FALSE(leaf);
    EXPECT_EQ(form.Display().ExclusiveOwner(), nullptr);
}

}  // namespace orrin::test
