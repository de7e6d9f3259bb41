// The golden sequence: the saver window with all three leaf layers on at a
// new user's settings (most frames then change only in part), Speed 0 and a
// fixed seed, run through several hundred frames with two
// picture switches, a lost flip chain and leaves crossing the left, right and
// bottom edges. Every frame it presents must equal, pixel for pixel, the
// frame that drawing every blit of that frame in full gives: both the image
// brought up to date only where the frame says it changed, and the whole
// buffer the frame was flipped from. And each must equal the frame that the
// independent reference draws from the saver's state before the frame, so
// that a fault shared by both ways of drawing shows too.

#include "tests/saver/back_buffer_tee.h"
#include "tests/saver/reference_frame.h"

namespace orrin::test {
namespace {

constexpr uint32_t kSeed = 7;
constexpr int kFrames = 460;
constexpr int kFirstSwitchAt = 90;   // frames at which the switch timer ticks
constexpr int kSecondSwitchAt = 300;
constexpr int kLostAt = 200;         // the window loses the display before this frame

class GoldenSequenceTest : public SaverWindowTest {
protected:
    BackBufferTee tee;  // outlives the window, which holds it as its back buffer
};

// Pools refilled as the set-up fills them, from a seed of the test's choosing.
void Reseed(TForm1& form, uint32_t seed) {
    RandSeed(seed);
    for (int32_t j = 0; j < kLeafPoolSize; ++j)
        for (const LeafKind kind : {Large, Medium, Small}) form.SpawnLeaf(*form.leafPool[kind][j], kind);
}

TEST_F(GoldenSequenceTest, EveryPresentedFrameEqualsTheWholeRedraw) {
    SaverSettings s = DefaultSettings();
    s.Speed = 0;
    s.Count = s.Count2 = s.Count3 = 1;
    StoreSettings(s);
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    ASSERT_EQ(form->leafCount, (std::array<int32_t, kLeafKinds>{26, 32, 64}));
    Reseed(*form, kSeed);
    tee.Install(*form);
    const int32_t width = form->displayWidth;
    const int32_t height = form->displayHeight;
    IDirectDrawSurface* const tiles = form->tileStrip->surface.Get();
    const auto picture = [](TForm1* f) { return f->pictureSurface[PictureIndexOf(*f)]->surface.Get(); };
    ReferenceFrames reference(*form, width, height);
    Application().Terminate();  // each frame's wait returns at once

    bool crossedLeft = false, crossedRight = false, crossedBottom = false;
    int compared = 0;
    int inPart = 0;  // frames presented as changed in part only
    int64_t presented = form->frames.FrameCount();
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        if (frame == kFirstSwitchAt || frame == kSecondSwitchAt) form->Timer3Timer();
        if (frame == kLostAt) form->Display().NotifyDisplayLost();
        tee.ClearRequests();
        const FrameState before = StateBeforeFrame(*form);
        bool done = true;
        form->ApplicationIdle(done);
        ASSERT_FALSE(done);
        for (const BltRequest& r : tee.Requests()) {
            if (r.source == tiles || r.source == picture(form)) continue;
            crossedLeft |= r.x < 0;
            crossedRight |= r.x + r.sourceRect.Width() > width;
            crossedBottom |= r.y + r.sourceRect.Height() > height;
        }
        if (form->frames.FrameCount() == presented) {
            ASSERT_EQ(frame, kLostAt) << "only the frame that found the chain lost stays unshown";
            continue;
        }
        presented = form->frames.FrameCount();
        const PresentedFrame& shown = form->frames.LastFrame();
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        const std::vector<Rgb565> whole = tee.Reference();
        const PresentedFrame& buffer = form->frames.LastBuffer();
        int64_t wrongShown = 0, wrongBuffer = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            wrongShown += shown.pixels[i] != whole[i];
            wrongBuffer += buffer.pixels[i] != whole[i];
        }
        ASSERT_EQ(wrongShown, 0) << "pixels shown that differ from the whole redraw";
        ASSERT_EQ(wrongBuffer, 0) << "pixels of the flipped buffer that differ from the whole redraw";
        const std::vector<Rgb565> drawn = reference.Frame(before);
        ASSERT_EQ(FrameDifference(shown.pixels, drawn, width), "") << "the frame shown against the reference";
        ++compared;
        inPart += form->frames.LastChangedArea() < int64_t{width} * height;
    }
    EXPECT_EQ(compared, kFrames - 1);
    EXPECT_GT(inPart, kFrames / 2) << "the sequence hardly ever changes only in part";
    EXPECT_EQ(PictureIndexOf(*form), 2) << "two whole switches ran";
    EXPECT_TRUE(crossedLeft);
    EXPECT_TRUE(crossedRight);
    EXPECT_TRUE(crossedBottom);
    StartApplication();
}

}  // namespace
}  // namespace orrin::test
