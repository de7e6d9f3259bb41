// The golden sequence: the saver window with all three leaf layers at their
// most, Speed 0 and a fixed seed, run through several hundred frames with two
// picture switches, a lost flip chain and leaves crossing the left, right and
// bottom edges. Every frame it presents must equal, pixel for pixel, the
// frame that drawing every blit of that frame in full gives.

#include "tests/saver/back_buffer_tee.h"

namespace orrin::test {
namespace {

constexpr uint32_t kSeed = 20240417;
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
    s.Count = s.Count2 = s.Count3 = 2;
    StoreSettings(s);
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    ASSERT_EQ(form->leafCount, (std::array<int32_t, kLeafKinds>{48, 48, 96}));
    Reseed(*form, kSeed);
    tee.Install(*form);
    const int32_t width = form->displayWidth;
    const int32_t height = form->displayHeight;
    IDirectDrawSurface* const tiles = form->tileStrip->surface.Get();
    const auto picture = [](TForm1* f) { return f->pictureSurface[pictureIndex]->surface.Get(); };
    Application().Terminate();  // each frame's wait returns at once

    bool crossedLeft = false, crossedRight = false, crossedBottom = false;
    int compared = 0;
    int64_t presented = form->frames.FrameCount();
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        if (frame == kFirstSwitchAt || frame == kSecondSwitchAt) form->Timer3Timer();
        if (frame == kLostAt) form->NotifyDisplayLost();
        tee.ClearRequests();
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
        int64_t wrong = 0;
        for (size_t i = 0; i < whole.size(); ++i) wrong += shown.pixels[i] != whole[i];
        ASSERT_EQ(wrong, 0) << "pixels that differ from the whole redraw";
        ++compared;
    }
    EXPECT_EQ(compared, kFrames - 1);
    EXPECT_EQ(pictureIndex, 2) << "two whole switches ran";
    EXPECT_TRUE(crossedLeft);
    EXPECT_TRUE(crossedRight);
    EXPECT_TRUE(crossedBottom);
    StartApplication();
}

}  // namespace
}  // namespace orrin::test
