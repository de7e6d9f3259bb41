// The frame loop: what each presented frame holds through a whole picture
// switch, the switch timer around it, lost and busy flips, the failure when
// the display is gone, and no allocation while frames are drawn.

#include <QGuiApplication>
#include <QScreen>

#include "platform/core/clock.h"
#include "platform/core/pixels.h"
#include "platform/display/qt_presenter.h"
#include "tests/allocation_counter.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {
namespace {

constexpr int32_t kTile = 32;
constexpr int kNoTiles = -1;

class FrameLoopTest : public SaverWindowTest {
protected:
    // A running saver without leaves: each frame is the picture, plus the tiles during a switch.
    RecordedTForm1* StartWithoutLeaves(const SaverStart& start = {}) {
        StoreSettings(LeavesOff());
        RecordedTForm1* form = Create(start);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(form->directDraw);
        form->PicturesMadeInBackground(true);  // all ten on their surfaces, as before any switch
        width = form->displayWidth;
        height = form->displayHeight;
        for (int i = 0; i < kPictureCount; ++i) pictures[i] = ReadSurface(form->pictureSurface[i]->surface.Get());
        tiles = ReadSurface(form->tileStrip->surface.Get());
        DDCOLORKEY key{};
        EXPECT_EQ(form->tileStrip->surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        tileKey = static_cast<Rgb565>(key.dwColorSpaceLowValue);
        return form;
    }

    static void Frame(TForm1& form) {
        bool done = true;
        form.ApplicationIdle(done);
        EXPECT_FALSE(done);
    }

    // Pixels of the last presented frame that differ from picture `index`
    // with tile cell `cell` drawn over every 32 x 32 tile (kNoTiles: none).
    int64_t Mismatches(const RecordedTForm1& form, int index, int cell) const {
        const PresentedFrame& frame = form.frames.LastFrame();
        if (frame.width != width || frame.height != height) return -1;
        const std::vector<Rgb565>& picture = pictures[index];
        const int32_t stripWidth = 12 * kTile;
        int64_t wrong = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                Rgb565 want = picture[static_cast<size_t>(y) * width + x];
                if (cell != kNoTiles) {
                    const Rgb565 t = tiles[static_cast<size_t>(y % kTile) * stripWidth + cell * kTile + x % kTile];
                    if (t != tileKey) want = t;
                }
                wrong += frame.At(x, y) != want;
            }
        }
        return wrong;
    }

    int32_t width = 0;
    int32_t height = 0;
    std::array<std::vector<Rgb565>, kPictureCount> pictures;
    std::vector<Rgb565> tiles;
    Rgb565 tileKey = 0;
};

TEST_F(FrameLoopTest, TheFirstFrameShowsImage1OnTheScreen) {
    // Through the window's own presenter, as the screen gets it.
    StoreSettings(LeavesOff());
    TForm1* form = nullptr;
    Application().CreateForm(form);
    ASSERT_TRUE(form->directDraw);
    const std::vector<Rgb565> image1 = ReadSurface(form->pictureSurface[0]->surface.Get());
    bool done = true;
    form->ApplicationIdle(done);
    auto& presenter = dynamic_cast<QtPresenter&>(form->Display().GetPresenter());
    ASSERT_TRUE(presenter.HasFrame());
    const QImage& shown = presenter.Image();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(shown.size(), screen);
    int64_t wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            wrong += ToRgb565(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                              static_cast<uint8_t>(qBlue(p))) != image1[static_cast<size_t>(y) * screen.width() + x];
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FrameLoopTest, ASwitchIsTwentyFramesOfTilesWithThePictureChangingAfterTheTenth) {
    struct Step {
        int cell;
        int picture;  // 0 the current one, 1 the next
        bool timerOn;
    };
    // The frame before the switch, the twenty frames of the switch, the frame after it.
    const Step steps[] = {
        {kNoTiles, 0, true},
        {0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, false},
        {5, 0, false}, {6, 0, false}, {7, 0, false}, {8, 0, false}, {9, 0, false},
        {10, 1, false}, {10, 1, false}, {9, 1, false}, {8, 1, false}, {7, 1, false},
        {6, 1, false}, {5, 1, false}, {4, 1, false}, {3, 1, false}, {2, 1, true},
        {kNoTiles, 1, true},
    };
    for (const int start : {0, 4, 9}) {
        SCOPED_TRACE(::testing::Message() << "starting at picture " << start);
        Fresh();
        RecordedTForm1* form = StartWithoutLeaves();
        form->pictureIndex = start;
        const int next = (start + 1) % kPictureCount;
        for (size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << i);
            if (i == 1) form->Timer3Timer();
            const int64_t presented = form->frames.FrameCount();
            Frame(*form);
            ASSERT_EQ(form->frames.FrameCount(), presented + 1);
            const int shownIndex = steps[i].picture == 0 ? start : next;
            EXPECT_EQ(Mismatches(*form, shownIndex, steps[i].cell), 0);
            EXPECT_EQ(form->Timer3.Running(), steps[i].timerOn);
            // The index advances after the tenth frame of the switch, not before the eleventh draws.
            EXPECT_EQ(form->pictureIndex, i >= 10 ? next : start);
            EXPECT_EQ(form->transitionStep, i >= 1 && i < 20 ? static_cast<int32_t>(i) : 0);
            EXPECT_EQ(form->transitionRequested, i >= 1 && i < 20);
        }
    }
}

TEST_F(FrameLoopTest, ATickDuringTheWaitMakesTheNextFrameTheFirstOfASwitch) {
    RecordedTForm1* form = StartWithoutLeaves();
    Frame(*form);
    form->Timer3.SetInterval(1);  // due before the frame has been drawn, dispatched by its wait
    form->Timer3.SetEnabled(true);
    Frame(*form);
    EXPECT_TRUE(form->transitionRequested);
    EXPECT_EQ(Mismatches(*form, 0, kNoTiles), 0) << "the frame before the tick had no tiles";
    Frame(*form);
    EXPECT_EQ(Mismatches(*form, 0, 0), 0);
    EXPECT_FALSE(form->Timer3.Enabled());
    EXPECT_EQ(form->transitionStep, 1);
}

TEST_F(FrameLoopTest, ALostChainIsRestoredAndThatFrameStaysUnshown) {
    const struct {
        const char* how;
        bool throughWindow;
    } cases[] = {{"the window reports the loss", true}, {"Flip reports the loss", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Fresh();
        DisplayFaults::Reset();
        RecordedTForm1* form = StartWithoutLeaves();
        Frame(*form);
        const int64_t presented = form->frames.FrameCount();
        const int64_t flips = DisplayFaults::Calls(DisplayOp::Flip);
        const int64_t restores = DisplayFaults::Calls(DisplayOp::Restore);
        if (c.throughWindow) form->Display().NotifyDisplayLost();
        else DisplayFaults::Set(DisplayOp::Flip, DDERR_SURFACELOST);
        form->Timer3Timer();  // the lost frame would have shown the first tiles

        Frame(*form);
        EXPECT_EQ(form->frames.FrameCount(), presented);
        EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), flips + 1) << "a lost flip is not tried again";
        EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Restore), restores + 1);
        EXPECT_EQ(Mismatches(*form, 0, kNoTiles), 0) << "the screen still shows the frame before";

        Frame(*form);
        EXPECT_EQ(form->frames.FrameCount(), presented + 1);
        EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Restore), restores + 1);
        EXPECT_EQ(Mismatches(*form, 0, 1), 0) << "the next frame draws and shows as usual";
    }
}

TEST_F(FrameLoopTest, AFlipStillDrawingIsTriedAgain) {
    RecordedTForm1* form = StartWithoutLeaves();
    Frame(*form);
    const int64_t presented = form->frames.FrameCount();
    const int64_t flips = DisplayFaults::Calls(DisplayOp::Flip);
    DisplayFaults::Set(DisplayOp::Flip, DDERR_WASSTILLDRAWING);
    Frame(*form);
    EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), flips + 2);
    EXPECT_EQ(form->frames.FrameCount(), presented + 1);
    EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Restore), 0);
}

TEST_F(FrameLoopTest, NothingIsDrawnUntilTheDisplayAsksForTheNextFrame) {
    RecordedTForm1* form = StartWithoutLeaves();
    Frame(*form);
    const int64_t presented = form->frames.FrameCount();
    const int64_t flips = DisplayFaults::Calls(DisplayOp::Flip);
    form->Timer3Timer();  // a switch is due
    form->frames.SetReadyForFrame(false);  // a compositor that shows nothing of the window
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        form->ApplicationIdle(done);
        EXPECT_TRUE(done) << "the loop sleeps until an event comes";
    }
    EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), flips);
    EXPECT_EQ(form->frames.FrameCount(), presented);
    EXPECT_EQ(form->transitionStep, 0) << "the switch waits with the frames";
    form->frames.SetReadyForFrame(true);
    Frame(*form);
    EXPECT_EQ(form->frames.FrameCount(), presented + 1);
    EXPECT_EQ(Mismatches(*form, 0, 0), 0) << "the next frame is the first of the switch";
}

TEST_F(FrameLoopTest, WithoutADisplayToDrawFromTheFrameEndsTheSaver) {
    const struct {
        const char* how;
        bool released;
    } cases[] = {{"the display was released", true}, {"the background blit raises", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Fresh();
        DisplayFaults::Reset();
        RecordedTForm1* form = StartWithoutLeaves();
        form->Timer3Timer();
        const int64_t presented = form->frames.FrameCount();
        if (c.released) form->ReleaseDisplay();
        else DisplayFaults::SetThrow(DisplayOp::BltFast, "the blitter is gone");
        const int64_t flips = DisplayFaults::Calls(DisplayOp::Flip);
        const int64_t blits = DisplayFaults::Calls(DisplayOp::BltFast);

        bool done = false;
        form->ApplicationIdle(done);
        EXPECT_TRUE(done);
        EXPECT_EQ(boxes, std::vector<std::string>{kBackgroundFailed});
        EXPECT_FALSE(form->Timer2.Enabled());
        EXPECT_FALSE(form->Timer3.Enabled());
        EXPECT_TRUE(form->Closed());
        ExpectDisplayReleased(*form);
        // Nothing after the background: no tiles, no flip, no frame.
        EXPECT_EQ(DisplayFaults::Calls(DisplayOp::Flip), flips);
        EXPECT_LE(DisplayFaults::Calls(DisplayOp::BltFast), blits + 1);
        EXPECT_EQ(form->frames.FrameCount(), presented);
        EXPECT_EQ(form->transitionStep, 0);
    }
}

TEST_F(FrameLoopTest, AnEndDuringTheWaitLeavesTheDisplayUntouched) {
    RecordedTForm1* form = StartWithoutLeaves();
    Frame(*form);
    form->Timer3.OnTimer = [form] { form->FormKeyDown(); };  // the key arrives inside the wait
    form->Timer3.SetInterval(1);
    form->Timer3.SetEnabled(true);
    const int64_t presented = form->frames.FrameCount();
    bool done = true;
    form->ApplicationIdle(done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(form->Closed());
    ExpectDisplayReleased(*form);
    EXPECT_EQ(form->frames.FrameCount(), presented + 1);
    EXPECT_TRUE(boxes.empty());
}

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }

// --fps: the line changes the bottom-left corner and nothing else, and the
// frame whose figure changes sends the change. The clock stands still within
// a frame (the run is marked as ending, so the wait returns at once) and moves
// 100 ms between frames: ten frames a second.
TEST_F(FrameLoopTest, TheFrameRateLineChangesOnlyTheCornerAndIsSentWhenItChanges) {
    RecordedTForm1* plain = StartWithoutLeaves();
    Frame(*plain);
    const std::vector<Rgb565> without = plain->frames.LastFrame().pixels;
    Fresh();

    SaverStart withFrameRate;
    withFrameRate.showFrameRate = true;
    RecordedTForm1* form = StartWithoutLeaves(withFrameRate);
    fakeNow = 0xFFFFFE00u;  // across the wrap of the count
    SetClockSource(&FakeClock);
    Application().Terminate();
    const TRect corner{0, height - 64, 256, height};
    std::vector<Rgb565> before;
    for (int i = 0; i <= 10; ++i, fakeNow += 100) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        Frame(*form);
        const PresentedFrame& shown = form->frames.LastFrame();
        ASSERT_EQ(shown.pixels.size(), without.size());
        EXPECT_EQ(shown.pixels, form->frames.LastBuffer().pixels) << "a change of the frame was not sent";
        if (i > 0) {
            EXPECT_LE(form->frames.LastChangedArea(), int64_t{corner.Width()} * corner.Height()) << "more than the line sent";
        }
        int64_t inCorner = 0, elsewhere = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const bool differs = shown.At(x, y) != without[static_cast<size_t>(y) * width + x];
                (x < corner.right && y >= corner.top ? inCorner : elsewhere) += differs;
            }
        EXPECT_EQ(elsewhere, 0);
        EXPECT_GT(inCorner, 500) << "no line in the corner";
        // The figure is first worked out after a second: frame 10 shows it.
        if (i > 0) {
            EXPECT_EQ(shown.pixels != before, i == 10);
        }
        before = shown.pixels;
    }
    SetClockSource(nullptr);
}

// Frames with every leaf layer at its most and a switch running. The drawing
// is measured with the wait cut short (the run is marked as ending, which the
// wait honours at once); whole quiet frames, the event loop's wait included,
// are measured too.
TEST_F(FrameLoopTest, FramesAllocateNothing) {
    SaverSettings s = DefaultSettings();
    s.Count = s.Count2 = s.Count3 = 2;
    StoreSettings(s);
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    for (int i = 0; i < 3; ++i) Frame(*form);
    form->Timer3Timer();
    Frame(*form);

    Application().Terminate();  // the wait returns at once
    StartCountingAllocations();
    bool done = true;
    for (int i = 0; i < 17; ++i) form->ApplicationIdle(done);  // switch frames 2 to 18
    const long drawing = StopCountingAllocations();
    EXPECT_EQ(drawing, 0) << "drawing a frame allocated";
    StartCountingAllocations();
    for (int i = 0; i < 2; ++i) form->ApplicationIdle(done);  // the last two, restarting the switch timer
    const long ending = StopCountingAllocations();
    EXPECT_EQ(form->transitionStep, 0);
    // The end of a switch starts the switch timer again: that re-arms its
    // timer descriptor and allocates nothing either.
    EXPECT_EQ(ending, 0) << "ending a switch allocated";
    StartApplication();

    StartCountingAllocations();
    for (int i = 0; i < 5; ++i) form->ApplicationIdle(done);  // quiet frames, each waiting out its period
    const long whole = StopCountingAllocations();
    EXPECT_FALSE(done);
    EXPECT_EQ(whole, 0) << "whole frames with their wait allocated"
                        << (CountsCAllocations() ? " (malloc counted)" : " (operator new only)");
}

}  // namespace
}  // namespace orrin::test
