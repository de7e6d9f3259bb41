// Frames of the running saver against the independent reference: every
// picture in its turn through ten switches, from a start at either end of the
// cycle; and the frames after the visible surface was written directly,
// through a lock or a drawing context.

#include <optional>
#include <string>
#include <vector>

#include "tests/saver/reference_frame.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {
namespace {

constexpr int kTransitionFrames = 20;
constexpr int kSwitchAfter = 10;  // transition frames drawn over the old picture

class ReferenceFrameTest : public SaverWindowTest {
protected:
    // A running saver without leaves whose frames follow at once.
    RecordedTForm1* StartWithoutLeaves() {
        StoreSettings(LeavesOff());
        RecordedTForm1* form = Create();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(form->directDraw);
        form->PicturesMadeInBackground(true);
        reference.emplace(*form, form->displayWidth, form->displayHeight);
        Application().Terminate();  // each frame's wait returns at once
        return form;
    }
    void TearDown() override {
        StartApplication();
        SaverWindowTest::TearDown();
    }

    static void Frame(TForm1& form) {
        bool done = true;
        form.ApplicationIdle(done);
        EXPECT_FALSE(done);
    }

    // "" when both the image shown and the whole buffer flipped are `want`.
    static std::string Shown(const RecordedTForm1& form, const std::vector<Rgb565>& want) {
        const std::string shown = FrameDifference(form.frames.LastFrame().pixels, want, form.displayWidth);
        const std::string buffer = FrameDifference(form.frames.LastBuffer().pixels, want, form.displayWidth);
        return shown.empty() && buffer.empty() ? "" : "shown: " + shown + "; buffer: " + buffer;
    }

    std::optional<ReferenceFrames> reference;
};

TEST_F(ReferenceFrameTest, EveryPictureInTurnAndBackToImage1) {
    for (const int32_t start : {0, kPictureCount - 1}) {
        SCOPED_TRACE(::testing::Message() << "starting on Image" << start + 1);
        Fresh();
        RecordedTForm1* form = StartWithoutLeaves();
        PictureIndexOf(*form) = start;
        Frame(*form);
        ASSERT_EQ(Shown(*form, reference->Picture(start)), "");
        std::vector<int32_t> seen;
        int32_t picture = start;
        for (int switches = 0; switches < kPictureCount; ++switches) {
            const int32_t next = (picture + 1) % kPictureCount;
            form->Timer3Timer();
            for (int step = 0; step < kTransitionFrames; ++step) {
                SCOPED_TRACE(::testing::Message() << "switch " << switches + 1 << ", transition frame " << step + 1);
                FrameState want;
                want.picture = step < kSwitchAfter ? picture : next;
                want.transition = true;
                want.transitionStep = step;
                Frame(*form);
                ASSERT_EQ(Shown(*form, reference->Frame(want)), "");
            }
            picture = next;
            Frame(*form);
            ASSERT_EQ(Shown(*form, reference->Picture(picture)), "") << "after switch " << switches + 1;
            seen.push_back(picture);
        }
        std::vector<int32_t> want;
        for (int k = 1; k <= kPictureCount; ++k) want.push_back((start + k) % kPictureCount);
        EXPECT_EQ(seen, want);
        EXPECT_EQ(seen.back(), start) << "ten switches come round to the start";
    }
}

// What the visible surface showed was written directly; the frames that
// follow, all alike, must still be whole and right, in both buffers of the chain.
TEST_F(ReferenceFrameTest, DirectWritesToThePrimaryThenIdenticalFramesEqualAWholeRedraw) {
    struct Case {
        const char* what;
        void (*scribble)(IDirectDrawSurface& primary);
    };
    const Case cases[] = {
        {"Lock",
         [](IDirectDrawSurface& primary) {
             DDSURFACEDESC desc{};
             desc.dwSize = kOriginalSurfaceDescSize;
             ASSERT_EQ(primary.Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
             for (DWORD y = 0; y < desc.dwHeight; ++y) {
                 auto* row = reinterpret_cast<Rgb565*>(static_cast<std::byte*>(desc.lpSurface) + y * desc.lPitch);
                 for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = static_cast<Rgb565>(0xF81F ^ (x * 7 + y));
             }
             ASSERT_EQ(primary.Unlock(nullptr), DD_OK);
         }},
        {"GetDC",
         [](IDirectDrawSurface& primary) {
             HDC dc = nullptr;
             ASSERT_EQ(primary.GetDC(&dc), DD_OK);
             const PixelView view = dc->Target();
             ASSERT_FALSE(view.Empty());
             for (int32_t y = 0; y < view.height; ++y)
                 for (int32_t x = 0; x < view.width; ++x) view.Row<Rgb565>(y)[x] = static_cast<Rgb565>(0x07E0 ^ (x + y * 3));
             ASSERT_EQ(primary.ReleaseDC(dc), DD_OK);
         }},
    };
    RecordedTForm1* form = StartWithoutLeaves();
    const std::vector<Rgb565>& image1 = reference->Picture(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) Frame(*form);
        ASSERT_EQ(Shown(*form, image1), "");
        c.scribble(*form->primarySurface.Get());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << i + 1 << " after the write");
            Frame(*form);
            EXPECT_EQ(Shown(*form, image1), "");
        }
    }
}

}  // namespace
}  // namespace orrin::test
