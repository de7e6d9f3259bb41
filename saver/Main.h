#pragma once
// The saver window: full screen in saver mode, where it holds the display and
// runs the slideshow with its falling leaves; a child of the host's window in
// preview mode, where it paints the first picture once.

#include <QImage>
#include <array>
#include <memory>

#include "platform/core/geometry.h"
#include "platform/display/com_ptr.h"
#include "platform/display/ddraw.h"
#include "platform/display/qt_display_window.h"
#include "platform/forms/form.h"
#include "platform/forms/pointer_origin.h"
#include "platform/forms/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/threads/background_jobs.h"
#include "saver/frame_rate.h"
#include "saver/leaves.h"
#include "saver/picture_component.h"
#include "saver/saver_start.h"
#include "saver/surface_image.h"
#include "settings/saver_settings.h"

namespace orrin {

class HostWindow;
class MonitorCovers;

inline constexpr int kPictureCount = 10;

// Before the window system starts, in saver and preview mode: the picture
// both show first (Image1) is decoded on a worker meanwhile, and the set-up
// or the preview painting takes it from there.
void DecodeFirstPictureAhead();

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(const SaverStart& start = {});
    ~TForm1() override;

    // Components.
    std::array<TImage, kPictureCount> Image{TImage("Image1"), TImage("Image2"), TImage("Image3"), TImage("Image4"),
                                            TImage("Image5"), TImage("Image6"), TImage("Image7"), TImage("Image8"),
                                            TImage("Image9"), TImage("Image10")};
    TImage Imagem{"Imagem"};
    TImage kaede0{"kaede0"};
    TImage kaede1{"kaede1"};
    TImage kaede2{"kaede2"};
    TTimer Timer2;
    TTimer Timer3;

    // The display, the slideshow and the leaves. InitDisplay returns true on
    // failure, with the display given back.
    [[nodiscard]] bool InitDisplay();
    bool ReleaseDisplay();
    void ApplicationIdle(bool& done);
    void WaitForFramePeriod(double frameStartTime);
    void SpawnLeaf(Leaf& leaf, LeafKind kind);
    void AdvanceLeafLayer(LeafKind kind);

    // The system-command message: SC_SCREENSAVE and SC_CLOSE are swallowed.
    intptr_t SysCommand(uint32_t command) override;

    // Event handlers, public so that tests can drive them as the window system would.
    void FormKeyDown();
    void FormMouseDown();
    // The pointer's desktop position in device pixels, like cursorOrigin.
    void FormMouseMove(int32_t x, int32_t y);
    void Timer2Timer();
    void Timer3Timer();
    void ApplicationEvents1Deactivate();
    // Puts the pictures made in the background on their surfaces (all of them with `wait`).
    void PicturesMadeInBackground(bool wait);

    // Size of the window's client area in device pixels.
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;

    // The window handle the display device presents into.
    HWND Handle() { return display_.get(); }
    QtDisplayWindow& Display() { return *display_; }
    const QtDisplayWindow& Display() const { return *display_; }

    // How start-up created the window, fixed for its life.
    const bool previewMode;
    const uint32_t previewParent;
    const TRect previewRect;
    const uint32_t hostWindow;

    // Members, in the order the window declares them.
    SaverSettings Settings;
    std::array<std::unique_ptr<TBitmap>, kPictureCount> pictureBitmap;
    int32_t tileColumns = 0;
    int32_t tileRows = 0;
    bool transitionRequested = false;
    int32_t pictureIndex = 0;    // 0..9: the picture shown; 0 is Image1
    int32_t transitionStep = 0;  // 0..19 while a transition runs, 0 otherwise
    TPoint cursorOrigin;
    ComPtr<IDirectDraw> directDraw;
    ComPtr<IDirectDrawSurface> primarySurface;
    ComPtr<IDirectDrawSurface> backBuffer;
    ComPtr<IDirectDrawClipper> clipper;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    int32_t displayBitDepth = 0;
    std::array<int32_t, kLeafKinds> leafCount{};
    std::unique_ptr<SurfaceImage> tileStrip;
    std::array<std::unique_ptr<SurfaceImage>, kPictureCount> pictureSurface;
    std::array<std::unique_ptr<SurfaceImage>, kLeafKinds> leafStrip;
    std::array<std::array<std::unique_ptr<Leaf>, kLeafPoolSize>, kLeafKinds> leafPool;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormDestroy() override;
    void ShowForm() override;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Saver mode inside a screen-saver host's window: the host owns input and ends the saver.
    bool InHostWindow() const;
    // Where the display goes, in device pixels: the primary monitor at its own
    // position, or all of the host's window.
    TRect DisplayTargetRect() const;
    // False while every monitor is off: there is no screen to take the display on.
    bool HasDisplayTarget() const;
    // The primary monitor or the host's window has changed.
    void DisplayTargetChanged();
    void CoverOtherMonitors();
    void ExitSaver();
    // The pointer is at `p` (device pixels of the desktop), as the window or a cover was told.
    void PointerAt(TPoint p, PointerNews news, uint32_t time);
    // The display could not be set up: says so, then ends the saver.
    void SetUpFailed();
    // Parts of the set-up, each true on failure.
    [[nodiscard]] bool TakeDisplay();
    [[nodiscard]] bool LoadStrip(const TImage& component, std::unique_ptr<SurfaceImage>& record);
    [[nodiscard]] bool PutPicturesOnSurfaces();
    [[nodiscard]] const char* PutPictureOnSurface(int i);
    void ScalePictures(int32_t width, int32_t height);
    void ScalePicture(int k, std::span<const uint8_t> jpeg, int32_t width, int32_t height);
    void StartMakingPictures();
    bool PictureMade(int k);
    void Present(bool& done);

    SettingOverrides overrides_;  // saver mode's options, applied over the loaded settings
    std::unique_ptr<FrameRateLine> frameRate_;  // with --fps only
    std::unique_ptr<QtDisplayWindow> display_;
    PointerOrigin pointerStart_;  // decides when cursorOrigin is known and when a position is a move
    std::unique_ptr<HostWindow> hostWatcher_;  // the foreign window this one lives in, if any
    std::unique_ptr<MonitorCovers> monitorCovers_;    // full screen: black over every other monitor
    QImage previewPicture_;  // painted once by the next paint, then dropped
    bool cursorHidden_ = false;  // this window has lowered the cursor display count
    // The pictures after the first, made on the workers while the first is shown.
    BackgroundJobs pictureScaling_;
    bool otherPicturesWanted_ = false;  // set up, not yet started: they wait for the first frame
    bool firstFrameOut_ = false;        // the display set up last has flipped a frame
    bool puttingPictures_ = false;  // PutPicturesOnSurfaces is under way
    // The pools as plain pointers for the per-frame layer code; kept with leafPool.
    std::array<std::array<Leaf*, kLeafPoolSize>, kLeafKinds> leafPoolView_{};
};

}  // namespace orrin
