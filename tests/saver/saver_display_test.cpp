// Taking the display and giving it back: every failure the set-up knows,
// forced through the device's fault hook (in the set-up and for the pictures
// made after it), the strips' colour keys, the pictures on their surfaces,
// the tile grid, and the teardown's repeated and early calls.

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "platform/core/pixels.h"
#include "platform/forms/cursor.h"
#include "platform/graphics/pixel_ops.h"
#include "platform/imaging/jpeg_image.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {
namespace {

// Calls of CreateSurface during the set-up: the primary first, then the four
// strips (tile strip, kaede0, kaede1, kaede2), then the first picture; the
// other nine follow while it is shown. GetDC, ReleaseDC and Lock: the four
// strips, then (GetDC, ReleaseDC) the pictures.
constexpr int kFirstPictureSurface = 6;
constexpr int kLastPictureSurface = 15;
constexpr int kFirstPictureDC = 5;
constexpr int kLastPictureDC = 14;

struct FailureCase {
    const char* where;
    DisplayOp op;
    int nth;
    bool raise;  // the call raises instead of returning `code`
    HRESULT code;
    std::vector<std::string> messages;
};

using InitDisplayTest = SaverWindowTest;

TEST_F(InitDisplayTest, EveryFailureReleasesTheDisplayAndClosesTheWindowAfterItsMessages) {
    const FailureCase cases[] = {
        {"device creation raises", DisplayOp::DirectDrawCreate, 1, true, 0, {kNoDirectX, kInitFailed}},
        {"device creation fails", DisplayOp::DirectDrawCreate, 1, false, DDERR_GENERIC, {kInitFailed}},
        {"cooperative level", DisplayOp::SetCooperativeLevel, 1, false, DDERR_EXCLUSIVEMODEALREADYSET, {kInitFailed}},
        {"display mode", DisplayOp::SetDisplayMode, 1, false, DDERR_INVALIDMODE, {kInitFailed}},
        {"primary surface", DisplayOp::CreateSurface, 1, false, DDERR_OUTOFVIDEOMEMORY, {kInitFailed}},
        {"back buffer", DisplayOp::GetAttachedSurface, 1, false, DDERR_NOTFOUND, {kInitFailed}},
        {"clipper", DisplayOp::CreateClipper, 1, false, DDERR_OUTOFMEMORY, {kInitFailed}},
        {"clipper's window", DisplayOp::SetHWnd, 1, false, DDERR_GENERIC, {kInitFailed}},
        {"attaching the clipper", DisplayOp::SetClipper, 1, false, DDERR_GENERIC, {kInitFailed}},
        {"tile strip surface", DisplayOp::CreateSurface, 2, false, DDERR_OUTOFVIDEOMEMORY, {kInitFailed}},
        {"kaede0 surface", DisplayOp::CreateSurface, 3, false, DDERR_OUTOFVIDEOMEMORY, {kInitFailed}},
        {"kaede1 surface", DisplayOp::CreateSurface, 4, false, DDERR_OUTOFVIDEOMEMORY, {kInitFailed}},
        {"kaede2 surface", DisplayOp::CreateSurface, 5, false, DDERR_OUTOFVIDEOMEMORY, {kInitFailed}},
        {"loading a strip raises in its context", DisplayOp::GetDC, 2, true, 0, {kInitFailed}},
        {"loading a strip raises in its lock", DisplayOp::Lock, 4, true, 0, {kInitFailed}},
        {"loading a strip raises in its key", DisplayOp::SetColorKey, 1, true, 0, {kInitFailed}},
        {"first picture surface", DisplayOp::CreateSurface, kFirstPictureSurface, false, DDERR_OUTOFVIDEOMEMORY,
         {kPictureSurfaceRefused, kInitFailed}},
        {"first picture context", DisplayOp::GetDC, kFirstPictureDC, false, DDERR_GENERIC, {kPictureContextRefused, kInitFailed}},
        {"picture surface creation raises", DisplayOp::CreateSurface, kFirstPictureSurface, true, 0,
         {kPictureSurfaceRaised, kInitFailed}},
        {"picture context raises", DisplayOp::GetDC, kFirstPictureDC, true, 0, {kPictureSurfaceRaised, kInitFailed}},
        {"giving a picture's context back raises", DisplayOp::ReleaseDC, kFirstPictureDC, true, 0,
         {kPictureSurfaceRaised, kInitFailed}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.where);
        Fresh();
        DisplayFaults::Reset();
        if (c.raise) DisplayFaults::SetThrow(c.op, "forced", c.nth);
        else DisplayFaults::Set(c.op, c.code, c.nth);
        const int cursorCount = CursorDisplayCount();

        RecordedTForm1* form = Create();

        EXPECT_EQ(DisplayFaults::Calls(c.op), c.nth) << "the set-up went on past the failing call";
        EXPECT_EQ(boxes, c.messages);
        EXPECT_TRUE(form->Closed());
        ExpectDisplayReleased(*form);
        // Nothing after the set-up ran: no cursor hiding, no switch timer, no frame loop, no frame.
        EXPECT_EQ(CursorDisplayCount(), cursorCount);
        EXPECT_FALSE(form->Timer3.Enabled());
        EXPECT_FALSE(Application().OnIdle);
        EXPECT_EQ(form->frames.FrameCount(), 0);
        EXPECT_TRUE(form->ReleaseDisplay());
    }
}

// An error that the set-up does not handle itself reaches the creation
// handler's caller, which shows it and goes on; the set-up is held whole or
// not at all, so nothing of the display stays held meanwhile.
TEST_F(InitDisplayTest, AnErrorEscapingTheSetUpLeavesNothingOfTheDisplayHeld) {
    for (const DisplayOp op : {DisplayOp::SetCooperativeLevel, DisplayOp::SetDisplayMode, DisplayOp::CreateClipper,
                               DisplayOp::SetClipper}) {
        SCOPED_TRACE(static_cast<int>(op));
        Fresh();
        DisplayFaults::Reset();
        DisplayFaults::SetThrow(op, "forced");
        RecordedTForm1* form = Create();
        EXPECT_EQ(boxes, std::vector<std::string>{"forced."}) << "shown as an error, not as a failed set-up";
        ExpectDisplayReleased(*form);
        EXPECT_FALSE(form->Closed());
        EXPECT_FALSE(Application().OnIdle);
    }
}

// The other nine pictures go on their surfaces after the first frame, as each
// is made, or all at once when the first switch comes first. Either way a
// failure there brings the same messages and the same end as in the set-up.
TEST_F(InitDisplayTest, APictureMadeWhileTheFirstIsShownFailsAsTheSetUpWould) {
    const FailureCase cases[] = {
        {"second picture surface", DisplayOp::CreateSurface, kFirstPictureSurface + 1, false, DDERR_OUTOFVIDEOMEMORY,
         {kPictureSurfaceRefused, kInitFailed}},
        {"last picture surface", DisplayOp::CreateSurface, kLastPictureSurface, false, DDERR_OUTOFMEMORY,
         {kPictureSurfaceRefused, kInitFailed}},
        {"last picture context", DisplayOp::GetDC, kLastPictureDC, false, DDERR_SURFACEBUSY, {kPictureContextRefused, kInitFailed}},
        {"picture surface creation raises", DisplayOp::CreateSurface, 8, true, 0, {kPictureSurfaceRaised, kInitFailed}},
        {"giving a picture's context back raises", DisplayOp::ReleaseDC, 10, true, 0, {kPictureSurfaceRaised, kInitFailed}},
    };
    for (const bool atTheSwitch : {false, true}) {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.where << (atTheSwitch ? ", at the first switch" : ", as made"));
            Fresh();
            DisplayFaults::Reset();
            if (c.raise) DisplayFaults::SetThrow(c.op, "forced", c.nth);
            else DisplayFaults::Set(c.op, c.code, c.nth);

            RecordedTForm1* form = Create();
            ASSERT_TRUE(boxes.empty()) << "the set-up itself went well";
            ASSERT_TRUE(form->directDraw);
            if (atTheSwitch) {
                form->Timer3Timer();
            } else {
                bool done = true;
                form->ApplicationIdle(done);
                form->ApplicationIdle(done);  // the first frame has had its period: the others are made now
                for (int spin = 0; spin < 2000 && !form->Closed(); ++spin) {
                    Application().ProcessMessages();
                    QThread::msleep(5);
                }
            }

            EXPECT_EQ(DisplayFaults::Calls(c.op), c.nth);
            EXPECT_EQ(boxes, c.messages);
            EXPECT_TRUE(form->Closed());
            ExpectDisplayReleased(*form);
            EXPECT_TRUE(form->ReleaseDisplay());
        }
    }
}

// Made on the workers, in bands of rows: each surface holds its own picture
// stretched as one thread would, nearest neighbour, truncated to 16 bits.
TEST_F(InitDisplayTest, EveryPictureReachesItsOwnSurfaceStretchedToTheScreen) {
    RecordedTForm1* form = Create();
    ASSERT_TRUE(boxes.empty());
    bool done = true;
    form->ApplicationIdle(done);
    form->ApplicationIdle(done);  // the others are made from the second frame on
    for (int spin = 0; spin < 2000; ++spin) {
        if (std::all_of(form->pictureSurface.begin(), form->pictureSurface.end(), [](const auto& p) { return p != nullptr; }))
            break;
        Application().ProcessMessages();
        QThread::msleep(5);
    }
    const int32_t w = form->displayWidth;
    const int32_t h = form->displayHeight;
    for (int k = 0; k < kPictureCount; ++k) {
        SCOPED_TRACE(form->Image[k].Name());
        ASSERT_TRUE(form->pictureSurface[k] && form->pictureSurface[k]->surface);
        EXPECT_FALSE(form->pictureBitmap[k]) << "a picture on its surface lets its bitmap go";
        const RgbImage decoded = DecodeJpeg(form->Image[k].Picture());
        const std::vector<Rgb565> pixels = ReadSurface(form->pictureSurface[k]->surface.Get());
        ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
        int64_t wrong = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                wrong += pixels[static_cast<size_t>(y) * w + x] !=
                         ToRgb565(decoded.At(NearestSource(x, decoded.width, w), NearestSource(y, decoded.height, h)));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(InitDisplayTest, AFailureBeforeTheStripsLeavesNoStripRecord) {
    DisplayFaults::Set(DisplayOp::SetCooperativeLevel, DDERR_GENERIC);
    RecordedTForm1* form = Create();
    EXPECT_FALSE(form->tileStrip);
    for (const auto& strip : form->leafStrip) EXPECT_FALSE(strip);
    ExpectDisplayReleased(*form);
    EXPECT_TRUE(form->ReleaseDisplay());
    ExpectDisplayReleased(*form);
}

struct StripExpectation {
    const char* name;
    int32_t width, height;
    Rgb565 key;
};

const StripExpectation kStrips[] = {
    {"Imagem", 384, 32, 0xFFFF},                     // white
    {"kaede0", 1296, 48, 0x0000},                    // black
    {"kaede1", 864, 32, 0x0000},                     // black
    {"kaede2", 432, 16, ToRgb565(204, 204, 204)},    // light grey
};

const SurfaceImage* Strip(const TForm1& form, int i) {
    return i == 0 ? form.tileStrip.get() : form.leafStrip[static_cast<size_t>(i - 1)].get();
}

TEST_F(InitDisplayTest, EachStripCarriesTheKeyOfItsOwnTopLeftPixel) {
    RecordedTForm1* form = Create();
    ASSERT_TRUE(boxes.empty());
    ASSERT_TRUE(form->directDraw);
    for (int i = 0; i < 4; ++i) {
        const StripExpectation& e = kStrips[i];
        SCOPED_TRACE(e.name);
        const SurfaceImage* strip = Strip(*form, i);
        ASSERT_TRUE(strip && strip->surface);
        EXPECT_EQ(strip->width, e.width);
        EXPECT_EQ(strip->height, e.height);
        DDCOLORKEY key{};
        ASSERT_EQ(strip->surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        EXPECT_EQ(key.dwColorSpaceLowValue, e.key);
        EXPECT_EQ(key.dwColorSpaceHighValue, e.key);
        const std::vector<Rgb565> pixels = ReadSurface(strip->surface.Get());
        ASSERT_EQ(pixels.size(), static_cast<size_t>(e.width) * e.height);
        EXPECT_EQ(pixels[0], e.key);
    }
}

TEST_F(InitDisplayTest, ARefusedStripContextOrLockLeavesThatStripWithoutAKeyAndTheSetUpGoesOn) {
    for (const DisplayOp op : {DisplayOp::GetDC, DisplayOp::Lock}) {
        for (int strip = 0; strip < 4; ++strip) {
            SCOPED_TRACE(::testing::Message() << (op == DisplayOp::GetDC ? "context" : "lock") << " of "
                                              << kStrips[strip].name);
            Fresh();
            DisplayFaults::Reset();
            DisplayFaults::Set(op, DDERR_SURFACEBUSY, strip + 1);
            RecordedTForm1* form = Create();
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(form->Closed());
            ASSERT_TRUE(form->directDraw);
            EXPECT_TRUE(Application().OnIdle);
            for (int i = 0; i < 4; ++i) {
                DDCOLORKEY key{};
                const HRESULT hr = Strip(*form, i)->surface->GetColorKey(DDCKEY_SRCBLT, &key);
                if (i == strip) {
                    EXPECT_EQ(hr, DDERR_NOCOLORKEY) << kStrips[i].name;
                } else {
                    EXPECT_EQ(hr, DD_OK) << kStrips[i].name;
                    EXPECT_EQ(key.dwColorSpaceLowValue, kStrips[i].key) << kStrips[i].name;
                }
            }
            const std::vector<Rgb565> pixels = ReadSurface(Strip(*form, strip)->surface.Get());
            const bool blank = std::all_of(pixels.begin(), pixels.end(), [](Rgb565 p) { return p == 0; });
            // A refused context leaves the strip unfilled; a refused lock comes after the fill.
            EXPECT_EQ(blank, op == DisplayOp::GetDC);
            // Every picture and every leaf is there all the same.
            form->PicturesMadeInBackground(true);
            for (const auto& picture : form->pictureSurface) EXPECT_TRUE(picture && picture->surface);
            for (const auto& pool : form->leafPool)
                for (const auto& leaf : pool) EXPECT_TRUE(leaf);
        }
    }
}

// Nothing competes with the first frame on its way to the screen: the other
// pictures are not even started before the second frame, however long the
// event loop runs before it; a display set up again waits the same way.
TEST_F(InitDisplayTest, TheOtherPicturesAreMadeOnlyFromTheSecondFrameOn) {
    StoreSettings(LeavesOff());
    RecordedTForm1* form = Create();
    ASSERT_TRUE(boxes.empty());
    const auto othersOnSurfaces = [&] {
        int count = 0;
        for (int i = 1; i < kPictureCount; ++i) count += form->pictureSurface[i] != nullptr;
        return count;
    };
    const auto runEventLoop = [&](bool untilAllMade) {
        for (int spin = 0; spin < (untilAllMade ? 2000 : 40) && othersOnSurfaces() < kPictureCount - 1; ++spin) {
            Application().ProcessMessages();
            QThread::msleep(5);
        }
    };
    for (const bool setUpAgain : {false, true}) {
        SCOPED_TRACE(setUpAgain ? "display set up again" : "first set-up");
        if (setUpAgain) {
            form->ReleaseDisplay();
            ASSERT_FALSE(form->InitDisplay());
        }
        runEventLoop(false);
        EXPECT_EQ(othersOnSurfaces(), 0) << "made before the first frame";
        bool done = true;
        form->ApplicationIdle(done);
        runEventLoop(false);
        EXPECT_EQ(othersOnSurfaces(), 0) << "made while the first frame was on its way";
        form->ApplicationIdle(done);
        runEventLoop(true);
        EXPECT_EQ(othersOnSurfaces(), kPictureCount - 1) << "not made from the second frame on";
    }
}

TEST_F(InitDisplayTest, ASuccessfulSetUpHoldsEverySurfaceAtTheScreenSize) {
    RecordedTForm1* form = Create();
    ASSERT_TRUE(boxes.empty());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form->displayWidth, screen.width());
    EXPECT_EQ(form->displayHeight, screen.height());
    EXPECT_EQ(form->displayBitDepth, 16);
    EXPECT_EQ(form->Display().ExclusiveOwner() != nullptr, true);
    // The first picture is on its surface when the set-up ends; the others by the first switch.
    ASSERT_TRUE(form->pictureSurface[0] && form->pictureSurface[0]->surface);
    form->PicturesMadeInBackground(true);
    for (const auto& picture : form->pictureSurface) {
        ASSERT_TRUE(picture && picture->surface);
        DDSURFACEDESC desc{};
        desc.dwSize = kOriginalSurfaceDescSize;
        ASSERT_EQ(picture->surface->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(screen.width()));
        EXPECT_EQ(desc.dwHeight, static_cast<DWORD>(screen.height()));
        DDCOLORKEY key{};
        EXPECT_EQ(picture->surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
    }
    for (const auto& bitmap : form->pictureBitmap) EXPECT_FALSE(bitmap) << "let go once on its surface";
    for (const auto& pool : form->leafPool)
        for (const auto& leaf : pool) EXPECT_TRUE(leaf);
    // Held for the saver: the cursor hidden, the switch timer running, the frame loop hooked.
    EXPECT_TRUE(form->Timer3.Running());
    EXPECT_TRUE(Application().OnIdle);
}

TEST_F(InitDisplayTest, ReleaseDisplayTwiceGivesEverythingBackOnceAndKeepsTheStripRecords) {
    RecordedTForm1* form = Create();
    ASSERT_TRUE(form->directDraw);
    EXPECT_TRUE(form->ReleaseDisplay());
    ExpectDisplayReleased(*form);
    EXPECT_TRUE(form->tileStrip);
    for (const auto& strip : form->leafStrip) EXPECT_TRUE(strip);
    EXPECT_TRUE(form->ReleaseDisplay());
    ExpectDisplayReleased(*form);
}

TEST_F(InitDisplayTest, ReleaseDisplayWithoutASetUpDoesNothing) {
    RecordedTForm1 form;  // built, never created: no set-up ran
    EXPECT_TRUE(form.ReleaseDisplay());
    EXPECT_TRUE(form.ReleaseDisplay());
    ExpectDisplayReleased(form);
}

// The tile grid covers the screen, rounded up to whole 32-pixel tiles. The
// test program runs this once per screen size (see CMakeLists.txt).
TEST_F(InitDisplayTest, TileGridCoversTheScreen) {
    struct Grid {
        int width, height;
        int32_t columns, rows;
    };
    const Grid grids[] = {
        {1024, 768, 32, 24}, {800, 600, 25, 19}, {800, 800, 25, 25}, {1366, 768, 43, 24}, {1600, 1200, 50, 38}, {1920, 1080, 60, 34},
    };
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const Grid* expected = nullptr;
    for (const Grid& g : grids)
        if (g.width == screen.width() && g.height == screen.height()) expected = &g;
    ASSERT_NE(expected, nullptr) << "no expectation for a screen of " << screen.width() << "x" << screen.height();
    RecordedTForm1* form = Create();
    ASSERT_TRUE(boxes.empty());
    EXPECT_EQ(form->ClientWidth(), screen.width());
    EXPECT_EQ(form->ClientHeight(), screen.height());
    EXPECT_EQ(form->tileColumns, expected->columns);
    EXPECT_EQ(form->tileRows, expected->rows);
}

}  // namespace
}  // namespace orrin::test
